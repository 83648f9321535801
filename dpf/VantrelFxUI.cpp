// The LV2 and CLAP editor: the JUCE editor over a mirror of the plug-in's
// parameters, in a window of its own that DPF hands to the host to embed. The
// host's UI thread is JUCE's message thread, and each of the host's idle calls
// runs the messages, timers and X11 events waiting for it.
#include "DistrhoUI.hpp"
#include "ParameterMirror.h"
#include "PluginEditor.h"
#include "UntrustedText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce::detail
{
// JUCE's own plug-in wrappers run a host-driven event loop through this.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce::detail

static_assert(DISTRHO_UI_DEFAULT_WIDTH == DelayReverbEditor::designWidth &&
                  DISTRHO_UI_DEFAULT_HEIGHT == DelayReverbEditor::designHeight,
              "DPF opens the editor's window at the editor's design size");

START_NAMESPACE_DISTRHO

class VantrelFxUI : public UI, private juce::ComponentListener
{
public:
    VantrelFxUI() : UI(static_cast<uint>(atKeptZoom().x), static_cast<uint>(atKeptZoom().y))
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        editor.reset(mirror.createEditorIfNeeded());
        editor->addComponentListener(this);
        // Only a kept zoom too large for this screen opens smaller.
        if (editor->getWidth() != static_cast<int>(getWidth()) ||
            editor->getHeight() != static_cast<int>(getHeight()))
            setSize(static_cast<uint>(editor->getWidth()), static_cast<uint>(editor->getHeight()));
        if (isEmbed())
        {
            editor->addToDesktop(0, reinterpret_cast<void*>(getParentWindowHandle()));
            editor->setVisible(true);
        }
    }

    ~VantrelFxUI() override { editor->removeComponentListener(this); }

protected:
    uintptr_t getNativeWindowHandle() const noexcept override
    {
        return reinterpret_cast<uintptr_t>(editor->getWindowHandle());
    }

    void parameterChanged(uint32_t index, float value) override
    {
        mirror.reportValue(index, value);
    }

    // The one state is the parameter document, and the parameters themselves
    // arrive one by one through parameterChanged.
    void stateChanged(const char*, const char*) override {}

    void uiIdle() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        while (juce::detail::dispatchNextMessageOnSystemQueue(true))
        {
        }
    }

    // Shown as a window of its own where the host has none to embed it in.
    void visibilityChanged(bool visible) override
    {
        if (isEmbed())
            return;
        if (visible && !editor->isOnDesktop())
            editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar |
                                 juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible(visible);
    }

    void focus() override { editor->toFront(true); }

    // The title the host gives a window of the editor's own.
    void titleChanged(const char* title) override
    {
        if (const auto name =
                untrustedText::fromUtf8(title, title != nullptr ? std::strlen(title) : 0))
            editor->setName(*name);
    }

private:
    // The editor's size at the zoom the user kept, which DPF must know before
    // the editor exists: a size set while DPF builds the UI reaches no host.
    static juce::Point<int> atKeptZoom()
    {
        return DelayReverbEditor::sizeAt(ui::ZoomSetting().get());
    }

    // A zoom chosen in the editor's menu resizes the host's window.
    void componentMovedOrResized(juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            setSize(static_cast<uint>(editor->getWidth()), static_cast<uint>(editor->getHeight()));
    }

    juce::ScopedJuceInitialiser_GUI juceGui;
    ParameterMirror mirror{
        {[this](uint32_t index, float value) { setParameterValue(index, value); },
         [this](uint32_t index, bool started) { editParameter(index, started); }}};
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VantrelFxUI)
};

UI* createUI()
{
    return new VantrelFxUI();
}

END_NAMESPACE_DISTRHO

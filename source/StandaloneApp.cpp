// The Standalone program: JUCE's own standalone window and plug-in holder,
// with the settings kept by StandaloneSettings rather than read by
// juce::PropertiesFile.
#include "StandaloneSettings.h"

// JUCE's standalone window, included as JUCE's own standalone wrapper does.
#include <juce_audio_plugin_client/detail/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/detail/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/detail/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/detail/juce_PluginUtilities.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// Runs the plug-in on its own, with the app owning the settings and either a window or, with no
// display, a bare holder.
class StandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return VANTRELFX_RELEASE; }
    // Several copies may run at once; a second launch is not handed to the first.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        settings = std::make_unique<StandaloneSettings>();
        // The false leaves ownership of the settings with the app rather than the holder, so they
        // must outlive the holder.
        auto holder = std::make_unique<juce::StandalonePluginHolder>(settings.get(), false);
        // With no display to show a window on, the holder alone is kept, so the plug-in still runs
        // and its state is still saved at quit.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            headless = std::move(holder);
            return;
        }
        window = std::make_unique<juce::StandaloneFilterWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                juce::ResizableWindow::backgroundColourId),
            std::move(holder));
        window->setVisible(true);
    }

    void shutdown() override
    {
        // The holders go before the settings, since each keeps a pointer to settings it does not
        // own.
        headless = nullptr;
        window = nullptr;
        settings = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (headless != nullptr)
            headless->savePluginState();
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // While modal dialogs are being dismissed, the quit is retried after 100 ms through the
        // current app instance, which saves the state again. Nothing quits under an open dialog.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* app = JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
        else
            quit();
    }

private:
    std::unique_ptr<StandaloneSettings> settings;
    // Owns the holder that was moved into it, reached as window->pluginHolder; at most one of
    // window and headless is set.
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<juce::StandalonePluginHolder> headless;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
// JUCE's startup code calls this to make the application object.
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}

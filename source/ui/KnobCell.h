#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

struct KnobCellProbe;

namespace ui
{
// One control of the editor: its parameter, caption, accent and value wording.
struct KnobSpec
{
    const char* paramId;
    const char* label;
    juce::Colour colour;
    bool isToggle = false;
    bool highlight = false;
    std::vector<juce::String> items = {};
    const char* suffix = nullptr;
};

// The knob's value text: a choice name, a number with a unit, or a percentage.
std::function<juce::String(double)> makeValueText(const KnobSpec& spec);

// What typed text means, the inverse of the value text: a choice name in any
// letter case, a number with or without the unit, a percentage with or
// without "%". The value is clamped to the range; text that means nothing
// gives none, and the knob keeps its value.
std::function<std::optional<double>(const juce::String&)> makeTextValue(const KnobSpec& spec,
                                                                        juce::Range<double> range);

// The cell's rotary knob with the habits of the field: a double-click returns
// it to its default, the wheel moves it in small steps (finer with Shift), and
// a drag begun with Shift or Ctrl held moves it finely. Each is one host gesture;
// none changes the drawing.
class Knob : public juce::Slider
{
public:
    explicit Knob(juce::RangedAudioParameter& parameter);

    void mouseDown(const juce::MouseEvent&) override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void childrenChanged() override;

    // The editor's own menu, which the knob's menu carries below its own items.
    struct EditorMenu
    {
        std::function<juce::PopupMenu()> create;
        std::function<void(int)> handle;
    };
    void setEditorMenu(EditorMenu menu) { editorMenu = std::move(menu); }

    // The knob's menu where the host offers none for the parameter: type a
    // value, back to the default, then the editor's menu.
    juce::PopupMenu createOwnMenu();
    void handleOwnMenu(int choice);

private:
    void showMenu();

    // A right-click on the text box opens the same menu as one on the knob;
    // the text box's other clicks stay its own.
    struct TextBoxMenu : juce::MouseListener
    {
        Knob& knob;
        explicit TextBoxMenu(Knob& k) : knob(k) {}
        void mouseDown(const juce::MouseEvent& event) override
        {
            if (event.mods.isPopupMenu())
                knob.showMenu();
        }
    };

    static constexpr int normalDragSensitivity = 250; // pixels for the whole range, JUCE's default
    // Below the editor's ids, which are all positive.
    enum OwnMenuId
    {
        typeValueId = -1,
        defaultId = -2
    };
    juce::RangedAudioParameter& parameter;
    EditorMenu editorMenu;
    TextBoxMenu textBoxMenu{*this};
};

// A framed cell: caption, a parameter-bound knob (or toggle), and a frame and
// value bar that brighten with the value.
class KnobCell : public juce::Component, public juce::Timer
{
public:
    KnobCell(juce::AudioProcessorValueTreeState& state, const KnobSpec& spec);
    ~KnobCell() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // How far the value sits along its range, 0 to 1.
    float level() const;

    juce::Slider* getSlider() const { return slider.get(); }
    juce::ToggleButton* getToggle() const { return toggle.get(); }
    const juce::Label& getLabel() const { return label; }

private:
    juce::Colour colour;
    bool highlight;
    float lastValue;
    juce::Label label;
    std::unique_ptr<Knob> slider;
    std::unique_ptr<juce::ToggleButton> toggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachment;

    friend struct ::KnobCellProbe;
};
} // namespace ui

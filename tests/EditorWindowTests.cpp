// The editor in a real window on a (virtual) display: mouse clicks and key
// presses enter through the window's peer and take JUCE's own way to the
// components, as a user's do. The test command runs these under xvfb-run;
// without a display they are skipped.
#include "EditorHelpers.h"
#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace juce::detail
{
// JUCE's own message pump step, which its plug-in wrappers drive this way.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
// Lets the window system and JUCE's message queue catch up until the
// condition holds, for two seconds at most.
template <typename Condition> bool pumpMessagesUntil(Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        if (!juce::detail::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    return condition();
}

// Delivers what is waiting in the message queue (a text field's Return, say,
// arrives as a message of its own).
void deliverPendingMessages()
{
    for (int k = 0; k < 1000 && juce::detail::dispatchNextMessageOnSystemQueue(true); ++k)
    {
    }
}

struct Window
{
    DelayReverbProcessor processor;
    DelayReverbEditor editor{processor};
    EditorProbe probe{editor};
    juce::ComponentPeer* peer = nullptr;

    Window()
    {
        editor.addToDesktop(0);
        editor.setVisible(true);
        editor.toFront(true);
        peer = editor.getPeer();
        // The window manager maps the window and gives it the keyboard.
        pumpMessagesUntil([this] { return peer->isFocused(); });
    }

    ~Window()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.removeFromDesktop();
    }

    // A mouse event at a point of the editor, as the window system sends it.
    void mouse(juce::Point<int> at, juce::ModifierKeys buttons, juce::int64 time)
    {
        using Source = juce::MouseInputSource;
        peer->handleMouseEvent(Source::InputSourceType::mouse, at.toFloat(), buttons,
                               Source::defaultPressure, Source::defaultOrientation, time);
    }

    // A press and release of the right button at a point of the editor.
    void rightClick(juce::Point<int> at)
    {
        const auto now = juce::Time::currentTimeMillis();
        mouse(at, {}, now);
        mouse(at, juce::ModifierKeys::rightButtonModifier, now + 1);
        mouse(at, {}, now + 2);
    }

    void type(const juce::String& text)
    {
        for (const auto c : text)
            peer->handleKeyPress(juce::KeyPress(static_cast<int>(c), {}, c));
        deliverPendingMessages();
    }

    void press(int keyCode)
    {
        peer->handleKeyPress(juce::KeyPress(keyCode));
        deliverPendingMessages();
    }

    juce::Point<int> centreOf(juce::Component& component)
    {
        return editor.getLocalPoint(&component, component.getLocalBounds().getCentre());
    }

    // What the editor holds besides its own parts: the popup menus it opened
    // (a dismissed one goes when the message loop next runs).
    int menusOpen()
    {
        const auto parts = EditorProbe{editor}.components();
        int menus = 0;
        for (auto* child : editor.getChildren())
            menus +=
                dynamic_cast<ui::Dialog*>(child) == nullptr &&
                        std::none_of(parts.begin(), parts.end(),
                                     [child](const auto& part) { return part.second == child; })
                    ? 1
                    : 0;
        return menus;
    }
};

bool haveDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

// A right-click anywhere opens one menu and moves nothing: off the controls
// the editor's, on a knob or its text box the knob's own (there is no host
// here to offer one).
TEST(EditorWindow, ARightClickAnywhereOpensOneMenu)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    ScratchHome home;
    Window window;
    auto& knob = *findCell(window.probe, "FEEDBACK")->getSlider();
    const auto& header = window.probe.pages().front()->getHeader();
    const auto headerCentre =
        window.editor.getLocalPoint(window.probe.pages().front(), header.getBounds().getCentre());
    auto* panel = &window.probe.presetPanel();

    const std::pair<const char*, juce::Point<int>> places[] = {
        {"margin", {8, 8}},
        {"page header", headerCentre},
        {"title", window.centreOf(window.probe.title())},
        {"preset box frame", window.editor.getLocalPoint(panel, juce::Point<int>(4, 4))},
        {"knob", window.centreOf(knob)},
        {"knob's text box",
         window.editor.getLocalPoint(
             &knob, knob.getLocalBounds().getCentre().withY(knob.getHeight() - 6))},
    };
    for (const auto& [name, at] : places)
    {
        const float before = static_cast<float>(knob.getValue());
        const int menusBefore = window.menusOpen();
        window.rightClick(at);
        EXPECT_EQ(window.menusOpen() - menusBefore, 1) << name;
        EXPECT_EQ(static_cast<float>(knob.getValue()), before) << name;
        juce::PopupMenu::dismissAllActiveMenus();
        deliverPendingMessages();
    }
}

// In a host that offers a menu per parameter, a right-click on a knob shows
// the host's menu for that knob's parameter instead; in one that offers none
// (Ardour's VST3 hosting) or no host at all, the knob's own menu opens.
TEST(EditorWindow, ARightClickOnAKnobShowsTheHostsMenuForItsParameter)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    struct HostMenus : juce::AudioProcessorEditorHostContext
    {
        bool offersMenus = true;
        mutable std::vector<const juce::AudioProcessorParameter*> askedFor;
        mutable int shown = 0;

        struct Menu : juce::HostProvidedContextMenu
        {
            const HostMenus& host;
            explicit Menu(const HostMenus& h) : host(h) {}
            juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
            void showNativeMenu(juce::Point<int>) const override { ++host.shown; }
        };

        std::unique_ptr<juce::HostProvidedContextMenu>
        getContextMenuForParameter(const juce::AudioProcessorParameter* parameter) const override
        {
            askedFor.push_back(parameter);
            return offersMenus ? std::make_unique<Menu>(*this) : nullptr;
        }
    } host;

    ScratchHome home;
    Window window;
    window.editor.setHostContext(&host);
    auto& division = *findCell(window.probe, "DIVISION")->getSlider();
    const int menusBefore = window.menusOpen();
    window.rightClick(window.centreOf(division));
    ASSERT_EQ(host.askedFor.size(), 1u);
    EXPECT_EQ(host.askedFor[0], window.processor.parameters.getParameter("division"));
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(window.menusOpen(), menusBefore);

    host.offersMenus = false;
    window.rightClick(window.centreOf(division));
    EXPECT_EQ(host.askedFor.size(), 2u);
    EXPECT_EQ(host.shown, 1);
    EXPECT_EQ(window.menusOpen(), menusBefore + 1);
    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();

    window.editor.setHostContext(nullptr);
    window.rightClick(window.centreOf(division));
    EXPECT_EQ(host.askedFor.size(), 2u);
    EXPECT_EQ(window.menusOpen(), menusBefore + 1);
    juce::PopupMenu::dismissAllActiveMenus();
}

// The knob's own menu types a value into the knob, takes it back to its
// default as one undoable step, and carries the editor's whole menu, whose
// items act as they do from the editor.
TEST(EditorWindow, AKnobsOwnMenuTypesResetsAndCarriesTheEditorsMenu)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    ScratchHome home;
    Window window;
    auto& division = dynamic_cast<ui::Knob&>(*findCell(window.probe, "DIVISION")->getSlider());
    auto& parameter = *window.processor.parameters.getParameter("division");
    parameter.setValueNotifyingHost(parameter.convertTo0to1(5.0f));
    deliverPendingMessages();

    const auto menu = division.createOwnMenu();
    const auto items = menuItems(menu);
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0], "Type a value...");
    EXPECT_EQ(items[1], "Back to default (1/8)");
    for (const auto& item : menuItems(window.editor.createContextMenu()))
        EXPECT_TRUE(items.contains(item)) << item;

    division.handleOwnMenu(menuItemId(menu, "Back to default (1/8)"));
    EXPECT_EQ(window.processor.parameters.getRawParameterValue("division")->load(), 2.0f);
    EXPECT_TRUE(window.processor.undoHistory.canUndo());
    window.processor.undoHistory.undo();
    EXPECT_EQ(window.processor.parameters.getRawParameterValue("division")->load(), 5.0f);

    division.handleOwnMenu(menuItemId(menu, "Type a value..."));
    auto* field = dynamic_cast<juce::Label*>(division.getChildComponent(0));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isBeingEdited());
    window.press(juce::KeyPress::escapeKey);

    ASSERT_EQ(window.processor.abCompare.live(), ABCompare::a);
    division.handleOwnMenu(menuItemId(menu, "Compare A/B (A is live)"));
    EXPECT_EQ(window.processor.abCompare.live(), ABCompare::b);
}

// "Save preset..." opens a dialog in the editor's look with the name field
// ready: typing and Return save at once, Escape cancels, and a name the
// folder cannot hold keeps the dialog open with the reason.
TEST(EditorWindow, SaveDialogTakesTypingAtOnce)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    ScratchHome home;
    Window window;
    const auto openSaveDialog = [&]
    {
        window.editor.handleContextMenu(
            menuItemId(window.editor.createContextMenu(), "Save preset..."));
        auto* dialog = window.probe.dialog();
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog != nullptr && dialog->getNameField()->hasKeyboardFocus(false));
        return dialog;
    };

    openSaveDialog();
    window.type("Night Drive");
    window.press(juce::KeyPress::returnKey);
    EXPECT_TRUE(home.presets().getChildFile("Night Drive.xml").existsAsFile());
    EXPECT_EQ(window.probe.dialog(), nullptr);

    openSaveDialog();
    window.type("Never");
    window.press(juce::KeyPress::escapeKey);
    EXPECT_FALSE(home.presets().getChildFile("Never.xml").exists());
    EXPECT_EQ(window.probe.dialog(), nullptr);

    for (const char* unusable : {"", "   ", ". ~ ."})
    {
        auto* dialog = openSaveDialog();
        window.type(unusable);
        window.press(juce::KeyPress::returnKey);
        ASSERT_EQ(window.probe.dialog(), dialog) << "'" << unusable << "'";
        EXPECT_TRUE(dialog->getReason().isNotEmpty()) << "'" << unusable << "'";
        EXPECT_FALSE(dialog->getReason().containsChar('\n'));
        window.press(juce::KeyPress::escapeKey);
    }
    EXPECT_EQ(home.presets().findChildFiles(juce::File::findFiles, false, "*").size(), 1);

    // The same name again asks before replacing: Return replaces.
    openSaveDialog();
    window.type("Night Drive");
    window.press(juce::KeyPress::returnKey);
    ASSERT_NE(window.probe.dialog(), nullptr);
    EXPECT_EQ(window.probe.dialog()->getTitle(), "Replace preset");
    window.press(juce::KeyPress::returnKey);
    EXPECT_EQ(window.probe.dialog(), nullptr);
}

// A zoom kept from a larger screen opens at the largest step that fits this
// one, and the menu greys the steps that would not fit.
TEST(EditorWindow, ZoomIsLimitedToWhatFitsTheDisplay)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    ScratchHome home;
    ui::ZoomSetting().set(2.0f);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    float largest = 0.75f;
    for (const float step : ui::ZoomSetting::steps)
        if (1240.0f * step <= static_cast<float>(area.getWidth()) &&
            640.0f * step <= static_cast<float>(area.getHeight()))
            largest = step;
    ASSERT_LT(largest, 2.0f) << "the display is large enough for every step";

    Window window;
    EXPECT_FLOAT_EQ(window.editor.getZoom(), largest);
    const auto menu = window.editor.createContextMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        if (it.getItem().text.endsWith(" %"))
        {
            EXPECT_EQ(it.getItem().isEnabled,
                      it.getItem().text.getFloatValue() <= 100.0f * largest + 0.5f)
                << it.getItem().text;
        }
    }
}

// In a real window with the keyboard, Ctrl+Z takes back a knob drag made with
// the mouse and Ctrl+Y brings it back.
TEST(EditorWindow, CtrlZUndoesAKnobDrag)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    ScratchHome home;
    Window window;
    auto& knob = *findCell(window.probe, "FEEDBACK")->getSlider();
    auto* value = window.processor.parameters.getRawParameterValue("feedbackAmt");
    const float before = value->load();

    const auto centre = window.centreOf(knob);
    const auto now = juce::Time::currentTimeMillis();
    const auto left = juce::ModifierKeys::leftButtonModifier;
    window.mouse(centre, {}, now);
    window.mouse(centre, left, now + 1);
    for (int step = 1; step <= 10; ++step)
        window.mouse(centre.translated(0, 4 * step), left, now + 1 + step);
    window.mouse(centre.translated(0, 40), {}, now + 20);
    deliverPendingMessages();
    const float dragged = value->load();
    ASSERT_LT(dragged, before - 0.05f);

    window.peer->handleKeyPress(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(value->load(), before);
    window.peer->handleKeyPress(juce::KeyPress('y', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(value->load(), dragged);
}

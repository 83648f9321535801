#pragma once

#include <functional>

// A plain X11 window of the test's own, as a host makes one to embed a
// plug-in's editor in, or a window someone else opened, found by its title;
// and a mouse that drags across it through the XTest extension, as a user's
// would. Needs a display (DISPLAY set).
class TestWindow
{
public:
    TestWindow(int width, int height);
    // The window with this title, which stays its opener's, once it shows:
    // `wait` runs the host's event loop for a while between looks. Throws if
    // none shows within ten seconds.
    TestWindow(const char* title, const std::function<void()>& wait);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    static bool displayAvailable();
    unsigned long id() const { return window; }

    // Runs `wait` until a window inside this one shows (a plug-in's editor,
    // say), for ten seconds at the most; false if none showed.
    bool waitForChild(const std::function<void()>& wait) const;

    // Runs `wait` until `done` says so, for ten seconds at the most.
    static bool waitUntil(const std::function<bool()>& done, const std::function<void()>& wait);

    // Presses at one point of the window, moves in steps to another and lets
    // go; between steps `wait` runs the host's event loop for a while.
    void drag(int fromX, int fromY, int toX, int toY, const std::function<void()>& wait);

    // A click of a mouse button (1 left, 3 right) at a point of the window,
    // and a key pressed and let go wherever the keyboard is, by its X name
    // ("Up", "Right", "Return"); `wait` runs after each.
    void click(int x, int y, unsigned button, const std::function<void()>& wait);
    void press(const char* keyName, const std::function<void()>& wait);

    // Chooses the first zoom step (75 %) from the menu of the editor shown
    // in this window. `waitLonger` runs where the menu is to show: it draws
    // inside the editor, so nothing outside tells when it does.
    void chooseFirstZoomStep(const std::function<void()>& wait,
                             const std::function<void()>& waitLonger);

private:
    void movePointer(int x, int y, const std::function<void()>& wait);
    void setButton(unsigned button, bool down, const std::function<void()>& wait);

    struct _XDisplay* display = nullptr;
    unsigned long window = 0;
    bool owned = true;
};

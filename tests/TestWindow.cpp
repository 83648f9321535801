/*
 * Drives X11 directly for editor tests: a window is either created here and owned, or found by
 * title anywhere in the window tree and only borrowed, and `owned` decides whether the destructor
 * destroys it. Each instance opens its own display connection and closes it in the destructor.
 * Pointer and key input goes through XTest as fake device events, flushed at once, after which the
 * caller's `wait` runs the host's event loop so the editor can react; `waitUntil` polls the same
 * way under a ten-second deadline.
 */
#include "TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw std::runtime_error("no X display");
    return display;
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    // XQueryTree returns nonzero on success; the Xlib array is copied and then freed, and a failed
    // query gives an empty list.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

bool isViewable(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool isTitled(Display* display, Window window, const char* title)
{
    // The title's bytes as they stand, whatever its type (JUCE writes UTF-8).
    XTextProperty name{};
    // An exact byte match, same length and same bytes, with no text conversion; the property's
    // buffer is freed once compared.
    if (XGetWMName(display, window, &name) == 0 || name.value == nullptr)
        return false;
    const bool same =
        name.nitems == std::strlen(title) && std::memcmp(name.value, title, name.nitems) == 0;
    XFree(name.value);
    return same;
}

Window findTitled(Display* display, Window under, const char* title)
{
    // Depth-first: the window itself, then each child's whole subtree in order; 0 (no window)
    // means nothing matched anywhere below.
    if (isTitled(display, under, title))
        return under;
    for (const Window child : childrenOf(display, under))
        if (const Window found = findTitled(display, child, title); found != 0)
            return found;
    return 0;
}
} // namespace

bool TestWindow::displayAvailable()
{
    return std::getenv("DISPLAY") != nullptr;
}

TestWindow::TestWindow(int width, int height) : display(openDisplay())
{
    window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0);
    XMapRaised(display, window);
    // XSync waits until the server has handled the map, so the window exists there before a test
    // hands its id to an editor.
    XSync(display, False);
}

TestWindow::TestWindow(const char* title, const std::function<void()>& wait)
    : display(openDisplay()), owned(false)
{
    const auto shown = [&]
    {
        window = findTitled(display, DefaultRootWindow(display), title);
        return window != 0 && isViewable(display, window);
    };
    // A constructor that throws never reaches the destructor, so the display is closed here.
    if (!waitUntil(shown, wait))
    {
        XCloseDisplay(display);
        throw std::runtime_error(std::string("no window titled ") + title);
    }
}

TestWindow::~TestWindow()
{
    if (owned)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

bool TestWindow::waitUntil(const std::function<bool()>& done, const std::function<void()>& wait)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // `done` is asked first, so a condition already true returns without running `wait`; the
    // deadline is checked only after a failed look.
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wait();
    }
    return true;
}

bool TestWindow::waitForChild(const std::function<void()>& wait) const
{
    const auto childShows = [&]
    {
        for (const Window child : childrenOf(display, window))
            if (isViewable(display, child))
                return true;
        return false;
    };
    return waitUntil(childShows, wait);
}

// A point of the window, wherever the window manager put it on the screen.
void TestWindow::movePointer(int x, int y, const std::function<void()>& wait)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest motion takes root coordinates, so the window-relative point is translated first;
    // screen -1 means the current one.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
    wait();
}

void TestWindow::setButton(unsigned button, bool down, const std::function<void()>& wait)
{
    XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
    XFlush(display);
    wait();
}

void TestWindow::click(int x, int y, unsigned button, const std::function<void()>& wait)
{
    movePointer(x, y, wait);
    // The press runs nothing after it, so press and release reach the server back to back and only
    // the release waits.
    setButton(button, true, [] {});
    setButton(button, false, wait);
}

void TestWindow::press(const char* keyName, const std::function<void()>& wait)
{
    const auto code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    wait();
}

// The menu opens off the controls (on the title); its last entry is Zoom.
void TestWindow::chooseFirstZoomStep(const std::function<void()>& wait,
                                     const std::function<void()>& waitLonger)
{
    // The right button on the title area opens the menu; Up reaches its last entry, Zoom, Right
    // opens its steps at the first one, and Return chooses it.
    click(200, 40, 3, waitLonger);
    press("Up", wait);
    press("Right", waitLonger);
    press("Return", wait);
}

void TestWindow::drag(int fromX, int fromY, int toX, int toY, const std::function<void()>& wait)
{
    movePointer(fromX, fromY, wait);
    setButton(1, true, wait);
    constexpr int steps = 10;
    // Integer steps end exactly on the target: from x 0 to 25, steps 1, 5 and 10 give 2, 12 and
    // 25.
    for (int step = 1; step <= steps; ++step)
        movePointer(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps,
                    wait);
    setButton(1, false, wait);
}

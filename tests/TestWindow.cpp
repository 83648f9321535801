#include "TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

bool TestWindow::displayAvailable()
{
    return std::getenv("DISPLAY") != nullptr;
}

TestWindow::TestWindow(int width, int height)
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw std::runtime_error("no X display");
    window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0);
    XMapRaised(display, window);
    XSync(display, False);
}

namespace
{
Window findNamed(Display* display, Window under, const char* title)
{
    // The title's bytes as they stand, whatever its type (JUCE writes UTF-8).
    XTextProperty name{};
    if (XGetWMName(display, under, &name) != 0 && name.value != nullptr)
    {
        const bool found =
            name.nitems == std::strlen(title) && std::memcmp(name.value, title, name.nitems) == 0;
        XFree(name.value);
        if (found)
            return under;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window result = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count && result == 0; ++i)
            result = findNamed(display, children[i], title);
        if (children != nullptr)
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

// Looks, with `wait` between looks, until `found` or ten seconds have passed.
bool lookFor(const std::function<bool()>& found, const std::function<void()>& wait)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!found())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wait();
    }
    return true;
}
} // namespace

TestWindow::TestWindow(const char* title, const std::function<void()>& wait) : owned(false)
{
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw std::runtime_error("no X display");
    const auto shown = [&]
    {
        window = findNamed(display, DefaultRootWindow(display), title);
        return window != 0 && isViewable(display, window);
    };
    if (!lookFor(shown, wait))
    {
        XCloseDisplay(display);
        throw std::runtime_error(std::string("no window titled ") + title);
    }
}

bool TestWindow::waitUntil(const std::function<bool()>& done, const std::function<void()>& wait)
{
    return lookFor(done, wait);
}

bool TestWindow::waitForChild(const std::function<void()>& wait) const
{
    const auto childShows = [&]
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool shows = false;
        if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
        {
            for (unsigned i = 0; i < count; ++i)
                shows = shows || isViewable(display, children[i]);
            if (children != nullptr)
                XFree(children);
        }
        return shows;
    };
    return lookFor(childShows, wait);
}

TestWindow::~TestWindow()
{
    if (owned)
        XDestroyWindow(display, window);
    XCloseDisplay(display);
}

void TestWindow::click(int x, int y, unsigned button, const std::function<void()>& wait)
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XFlush(display);
    wait();
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
    wait();
}

void TestWindow::press(const char* keyName, const std::function<void()>& wait)
{
    const auto code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    wait();
}

void TestWindow::drag(int fromX, int fromY, int toX, int toY, const std::function<void()>& wait)
{
    // The window's place on the screen, wherever the window manager put it.
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);

    const auto moveTo = [&](int x, int y)
    {
        XTestFakeMotionEvent(display, -1, rootX + x, rootY + y, CurrentTime);
        XFlush(display);
        wait();
    };
    moveTo(fromX, fromY);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    wait();
    constexpr int steps = 10;
    for (int step = 1; step <= steps; ++step)
        moveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    wait();
}

#include "TestWindow.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <stdexcept>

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

TestWindow::~TestWindow()
{
    XDestroyWindow(display, window);
    XCloseDisplay(display);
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

// Shows a pattern of single-pixel colors for the screen-pick test: a window without
// a frame at X Y of size W H whose every pixel differs from its neighbours. Prints
// "ready" once the pattern is on the screen, and stays until it is ended.
// Usage: x11_pattern X Y W H (DISPLAY from the environment).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

unsigned long pattern(int x, int y)
{
    const unsigned long red = (x * 37 + y * 11) & 0xFF;
    const unsigned long green = (x * 5 + y * 71 + 40) & 0xFF;
    const unsigned long blue = ((x ^ y) * 29 + 90) & 0xFF;
    return (red << 16) | (green << 8) | blue;
}

void paint(Display *display, Window window, GC gc, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            XSetForeground(display, gc, pattern(x, y));
            XDrawPoint(display, window, gc, x, y);
        }
    }
    XSync(display, False);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: x11_pattern X Y W H\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), x, y, width, height, 0,
                                        CopyFromParent, InputOutput, CopyFromParent,
                                        CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "pattern");
    const GC gc = XCreateGC(display, window, 0, nullptr);
    XMapRaised(display, window);
    bool told = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            paint(display, window, gc, width, height);
            if (!told) {
                std::printf("ready\n");
                std::fflush(stdout);
                told = true;
            }
        }
    }
}

// A drop target of another program for the drag-out test: a window without a frame at
// X Y of size W H that takes XDND drops. Prints "ready" once it is on the screen,
// "accepted" when a drag first comes over it, then for a drop one line per type it
// reads ("text <the text>", "color RRRR GGGG BBBB AAAA" in hexadecimal, or "<type> none"
// when the source gave nothing), "finished", and ends.
// Usage: x11_drop_target X Y W H (DISPLAY from the environment).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Shared by every helper: main sets both before any helper runs, and read_type has the selection
// converted onto window.
Display *display = nullptr;
Window window = 0;

// Creates the atom when no client has named it yet, so each comparison in main works even before
// any drag has taken place.
Atom atom(const char *name) { return XInternAtom(display, name, False); }

std::string atom_name(Atom a)
{
    // Atom 0 gives an empty text without asking the server; the name Xlib hands back is freed once
    // copied.
    char *name = a ? XGetAtomName(display, a) : nullptr;
    std::string text = name ? name : "";
    if (name)
        XFree(name);
    return text;
}

// Flushed at once: stdout into a pipe is fully buffered, and the test waits on each line as it
// comes.
void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// With an empty event mask X delivers the message to the client that created target; the flush
// sends it before this program blocks again.
void send_to(Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The types a drag offers: in the enter message, or in the source's XdndTypeList.
std::vector<Atom> offered_types(const XClientMessageEvent &enter)
{
    std::vector<Atom> types;
    const Window source = Window(enter.data.l[0]);
    // Bit 0 of the second long means the source offers more than three types, so the list comes
    // from its XdndTypeList property instead; a failed read leaves the list empty.
    if (enter.data.l[1] & 1) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, rest = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(display, source, atom("XdndTypeList"), 0, 1024, False, XA_ATOM, &type, &format, &count,
                               &rest, &data) == Success && data) {
            const auto *atoms = reinterpret_cast<const Atom *>(data);
            types.assign(atoms, atoms + count);
            XFree(data);
        }
    } else {
        // Otherwise the types sit in the third to fifth longs, with 0 marking an unused slot.
        for (int i = 2; i < 5; ++i) {
            if (enter.data.l[i])
                types.push_back(Atom(enter.data.l[i]));
        }
    }
    return types;
}

// The drag's data in one type, read through the XdndSelection; empty when the source
// gave nothing within five seconds.
bool read_type(Atom type, Time time, std::vector<unsigned char> &bytes, int &format)
{
    // The owner of XdndSelection is asked to write the data in this type into a property of our
    // window, stamped with the drop's time; its answer comes as a SelectionNotify.
    const Atom property = atom("HUELOFT_DROP");
    XConvertSelection(display, atom("XdndSelection"), type, property, window, time);
    XFlush(display);
    // Waiting with select on the connection's socket, not in XNextEvent, lets an owner that never
    // answers end the read.
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Other events arriving meanwhile are dropped; None as the property means the owner
            // refused this type.
            if (event.type != SelectionNotify)
                continue;
            if (event.xselection.property == None)
                return false;
            Atom actual = 0;
            unsigned long count = 0, rest = 0;
            unsigned char *data = nullptr;
            // True deletes the property once read, so each conversion into it starts from nothing.
            if (XGetWindowProperty(display, window, property, 0, 65536, True, AnyPropertyType, &actual, &format,
                                   &count, &rest, &data) != Success || !data)
                return false;
            // Xlib returns format 16 as shorts and format 32 as longs, so the byte count follows
            // the unit: four 16-bit values give 4 × 2 = 8 bytes.
            const std::size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
            bytes.assign(data, data + count * unit);
            XFree(data);
            return true;
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{5, 0};
        // Each wait with nothing queued lasts at most five seconds; a timeout or an error gives
        // false.
        if (select(fd + 1, &read, nullptr, nullptr, &wait) <= 0)
            return false;
    }
}

bool offers(const std::vector<Atom> &types, Atom type)
{
    for (Atom t : types) {
        if (t == type)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: x11_drop_target X Y W H\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from framing or moving it, so it stays at X Y; only
    // Expose is selected, as sent ClientMessages reach a window whatever its mask.
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = ExposureMask;
    window = XCreateWindow(display, RootWindow(display, screen), std::atoi(argv[1]), std::atoi(argv[2]),
                           unsigned(std::atoi(argv[3])), unsigned(std::atoi(argv[4])), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "drop target");
    // The protocol version, stored as a long because Xlib takes format-32 property data as longs.
    const long version = 5;
    XChangeProperty(display, window, atom("XdndAware"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&version), 1);
    XMapRaised(display, window);

    bool told_ready = false, told_accepted = false;
    std::vector<Atom> types;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && !told_ready) {
            say("ready");
            told_ready = true;
        }
        if (event.type != ClientMessage)
            continue;
        const XClientMessageEvent &message = event.xclient;
        const Window source = Window(message.data.l[0]);
        if (message.message_type == atom("XdndEnter")) {
            types = offered_types(message);
        } else if (message.message_type == atom("XdndPosition")) {
            // Accepted anywhere in the window, as a copy.
            send_to(source, atom("XdndStatus"), long(window), 1, 0, 0, long(atom("XdndActionCopy")));
            // Every XdndPosition gets a status reply, but accepted is printed only for the first.
            if (!told_accepted) {
                say("accepted");
                told_accepted = true;
            }
        } else if (message.message_type == atom("XdndDrop")) {
            // The drop's time, from the third long, stamps every conversion made for this drop.
            const Time time = Time(message.data.l[2]);
            // Preference: the UTF-8 MIME type, then UTF8_STRING when offered, else text/plain even
            // when not offered; a refused request then prints text/plain none.
            Atom text = atom("text/plain;charset=utf-8");
            if (!offers(types, text))
                text = offers(types, atom("UTF8_STRING")) ? atom("UTF8_STRING") : atom("text/plain");
            std::vector<unsigned char> bytes;
            int format = 0;
            if (read_type(text, time, bytes, format))
                say("text " + std::string(bytes.begin(), bytes.end()));
            else
                say(atom_name(text) + " none");
            const Atom color = atom("application/x-color");
            // The color is asked for whether offered or not, and counts only as format 16 with at
            // least four values, red, green, blue and alpha, that is 8 bytes; bytes is refilled on
            // success.
            if (read_type(color, time, bytes, format) && format == 16 && bytes.size() >= 4 * sizeof(short)) {
                const auto *shorts = reinterpret_cast<const unsigned short *>(bytes.data());
                char line[64];
                std::snprintf(line, sizeof line, "color %04X %04X %04X %04X", shorts[0], shorts[1], shorts[2],
                              shorts[3]);
                say(line);
            } else {
                say("application/x-color none");
            }
            // Tells the source the drop succeeded (second long 1) as a copy, then ends, so each
            // run takes exactly one drop.
            send_to(source, atom("XdndFinished"), long(window), 1, long(atom("XdndActionCopy")), 0, 0);
            say("finished");
            XCloseDisplay(display);
            return 0;
        }
    }
}

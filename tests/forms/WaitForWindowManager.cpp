// Waits until a window manager runs on the X display, so that window tests start only once it takes
// their windows: ends 0 once the manager has shown a window of this program's asking, 1 when it has
// not within the bound, 2 without a display.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using TClock = std::chrono::steady_clock;

// An upper bound only: a busy machine may take many seconds to start the manager.
constexpr std::chrono::seconds ManagerStartBound{120};

// A manager still starting drops the requests it gets before it takes requests at all: a window
// it has not shown by then is asked for again. Showing a window takes a running manager far less.
constexpr std::chrono::seconds AskAgainAfter{1};

constexpr char CheckProperty[] = "_NET_SUPPORTING_WM_CHECK";

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The window that window's check property names; nothing where it has none, or no window at all.
std::optional<xcb_window_t> CheckWindowOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check)
{
    // A window that is gone answers with an error, taken here rather than read as an event.
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), &error);
    std::free(error);
    std::optional<xcb_window_t> named;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

// Hears of every change to window's properties from here on.
void WatchProperties(xcb_connection_t* connection, xcb_window_t window)
{
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_discard_reply(connection, cookie.sequence);
}

// A manager sets the check property on the root and on a window of its own, which names itself; a
// stale root property left by a manager that has gone names a window that is gone too. Once it is
// set, the manager takes the showing of windows to itself.
bool ManagerAnnounced(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check)
{
    const std::optional<xcb_window_t> named = CheckWindowOf(connection, root, check);
    if (!named)
        return false;
    // The manager may set the property on its own window after the root's.
    WatchProperties(connection, *named);
    return CheckWindowOf(connection, *named, check) == named;
}

// Hands each event that arrives to heard until done says so or the deadline passes, and calls
// again at each AskAgainAfter without one that did it; false at the deadline.
bool WaitUntil(xcb_connection_t* connection, TClock::time_point deadline, const std::function<bool()>& done,
               const std::function<void(const xcb_generic_event_t&)>& heard, const std::function<void()>& again)
{
    pollfd display{xcb_get_file_descriptor(connection), POLLIN, 0};
    auto askAgain = TClock::now() + AskAgainAfter;
    while (!done()) {
        const auto now = TClock::now();
        if (now >= deadline || xcb_connection_has_error(connection))
            return false;
        if (now >= askAgain) {
            again();
            askAgain = now + AskAgainAfter;
        }
        xcb_flush(connection);
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(deadline, askAgain) - now);
            if (::poll(&display, 1, static_cast<int>(wait.count()) + 1) > 0)
                event = xcb_poll_for_event(connection);
        }
        while (event) {
            heard(*event);
            std::free(event);
            event = xcb_poll_for_event(connection);
        }
    }
    return true;
}

}  // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display to wait on\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t& screen = *screens.data;
    const xcb_atom_t check = InternAtom(connection, CheckProperty);
    const auto deadline = TClock::now() + ManagerStartBound;
    const auto nothing = [](const xcb_generic_event_t&) {};

    // Watched before the first look, so that a property set in between is heard of; each event is
    // a property changed on the root or the check window, and looked at anew.
    WatchProperties(connection, screen.root);
    bool up = WaitUntil(connection, deadline, [&] { return ManagerAnnounced(connection, screen.root, check); },
                        nothing, [] {});

    // The manager answers once it shows a window of this program's asking.
    const xcb_window_t probe = xcb_generate_id(connection);
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen.root, 0, 0, 40, 30, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_EVENT_MASK, &structure);
    bool shown = false;
    const auto heard = [&](const xcb_generic_event_t& event) {
        shown = shown || ((event.response_type & 0x7f) == XCB_MAP_NOTIFY &&
                          reinterpret_cast<const xcb_map_notify_event_t&>(event).window == probe);
    };
    xcb_map_window(connection, probe);
    up = up && WaitUntil(connection, deadline, [&] { return shown; }, heard,
                         [&] { xcb_map_window(connection, probe); });
    if (!up)
        std::fprintf(stderr, "no window manager came up on the display within %lld s\n",
                     static_cast<long long>(ManagerStartBound.count()));
    xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return up ? 0 : 1;
}

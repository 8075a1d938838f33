// Moves a window on a real window manager as the user does, through the X protocol.
#pragma once

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <xcb/xcb.h>

#include "forms/WindowPlacement.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Moves a framed window's frame to frameTopLeft as the window manager does when the user drags
// it: the program asks for nothing, so what it asked of the manager before stays as it was.
inline void MoveAsTheUser(const QWidget& window, const QPoint& frameTopLeft)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    constexpr char Message[] = "_NET_MOVERESIZE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(Message), Message), nullptr);
    if (!atom)
        return;
    // Static gravity, so that the place is the client's, which the manager keeps as the window's
    // own, as after a drag; x and y given; asked by a pager, a source the manager obeys as it
    // obeys the user.
    constexpr std::uint32_t Static = 10;
    constexpr std::uint32_t XAndY = (1U << 8) | (1U << 9);
    constexpr std::uint32_t FromPager = 2U << 12;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window.winId());
    event.type = atom->atom;
    event.data.data32[0] = Static | XAndY | FromPager;
    const QMargins frame = FrameMargins(window);
    event.data.data32[1] = static_cast<std::uint32_t>(frameTopLeft.x() + frame.left());
    event.data.data32[2] = static_cast<std::uint32_t>(frameTopLeft.y() + frame.top());
    std::free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

/*
 * Talks to the X server through xcb, first on a short connection of its own that needs no Qt
 * object, later on the running application's connection. The second question takes two round
 * trips, for the property's atom and then for its value on the root window, and a request without
 * a reply counts as yes. Where Qt has no xcb support, both answers are fixed.
 */
#include "x11_desktop.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

bool x11DisplayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    // xcb_connect returns an object even when it fails, and that one must be released too.
    xcb_disconnect(connection);
    return reachable;
}

bool windowManagerRunning()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return true;

    // A window manager announces itself with this property on the root window.
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (atom == nullptr) return true;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false; // nobody ever named it

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (reply == nullptr) return true;
    // The property holds one 32-bit window, so 4 bytes mean present and 0 absent.
    const bool announced = xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return announced;
}

#else

bool x11DisplayReachable()
{
    return false;
}

bool windowManagerRunning()
{
    return true;
}

#endif

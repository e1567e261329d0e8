#include "x11_desktop.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Other platforms may offer the interface too, without a connection behind it.
xcb_connection_t* programConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

} // namespace

bool x11DisplayReachable()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool windowManagerRunning()
{
    xcb_connection_t* connection = programConnection();
    if (connection == nullptr) return true;
    // A window manager announces itself with this property on the root window.
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return true;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, rootWindow(connection), check, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    if (reply == nullptr) return true;
    const bool announced = xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return announced;
}

void keepOutOfTaskbar(QWidget* window)
{
    xcb_connection_t* connection = programConnection();
    if (connection == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;

    // Before the window is mapped the window manager reads the property itself; Qt keeps
    // the atoms it finds there when it adds its own (maximized and the like).
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply != nullptr) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    for (xcb_atom_t present : atoms) {
        if (present == skipTaskbar) return;
    }
    atoms.push_back(skipTaskbar);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

void requestMaximized(QWidget* window)
{
    xcb_connection_t* connection = programConnection();
    if (connection == nullptr) return;
    constexpr uint32_t add = 1;
    constexpr uint32_t fromAnApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = add;
    message.data.data32[1] = atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = fromAnApplication;
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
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

void keepOutOfTaskbar(QWidget*) {}

void requestMaximized(QWidget*) {}

#endif

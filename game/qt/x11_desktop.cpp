/*
 * Talks to the X server through XCB about window-manager state, with plain substitutes where Qt is
 * built without it. Apart from x11DisplayReachable, which opens and closes a connection of its
 * own, the public functions borrow Qt's connection and fall back to a harmless answer when there
 * is none. Questions wait for the server's reply, which is freed here once its values are copied
 * out; changes are sent and flushed without waiting. Server geometry is in device pixels and is
 * converted just before it is returned.
 */
#include "x11_desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Other platforms may offer the interface too, without a connection behind it.
xcb_connection_t* programConnection()
{
    // The connection stays Qt's, so callers must not close it. On nullptr each picks its own
    // fallback: true, doing nothing, or Qt's own geometry.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Waits one round trip for the number the server gives the name. The 0 lets the server create a
// name it does not know, so XCB_ATOM_NONE means that the request failed, not that no window
// manager uses the name.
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

// The outermost window around the client below the root: the manager's frame, or the
// client itself where nothing frames it.
xcb_window_t outermostWindow(xcb_connection_t* connection, xcb_window_t window)
{
    // Climbs one parent per round trip. For a client inside a holder inside a frame on the root,
    // the third query finds the root as parent and the frame is returned. If a query fails, the
    // window reached so far is the answer.
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (tree == nullptr) return window;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
}

// Left, right, top and bottom, as the window manager gives them for the client.
std::optional<std::array<int, 4>> frameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    // An absent property comes back as a reply of length 0, so it gives nullopt like a failed
    // request, and placedFrame then measures the outermost window instead.
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    // The length asked for counts 32-bit units, while the reply's length counts bytes: 4 here is
    // the 16 tested below.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (reply == nullptr) return std::nullopt;
    std::optional<std::array<int, 4>> sides;
    if (xcb_get_property_value_length(reply) == 16) {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        sides = {static_cast<int>(values[0]), static_cast<int>(values[1]),
                 static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
    std::free(reply);
    return sides;
}

// The rectangle of the window in root coordinates, its border included.
std::optional<QRect> rootRect(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* size =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (size == nullptr) return std::nullopt;
    // The geometry reply places a window relative to its parent, which may be a frame, so the
    // window's own point (0, 0) is translated to the root.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, size->root, 0, 0), nullptr);
    std::optional<QRect> rect;
    if (place != nullptr) {
        // The translated point lies inside the border, so the corner steps back by it and the size
        // grows by it twice: a 300 x 200 window at (100, 50) with border 2 gives 304 x 204 at (98,
        // 48).
        const int border = size->border_width;
        rect = QRect(place->dst_x - border, place->dst_y - border, size->width + 2 * border,
                     size->height + 2 * border);
        std::free(place);
    }
    std::free(size);
    return rect;
}

// Device pixels to the program's, which differ where Qt scales; Qt keeps each screen's
// top left corner the same in both.
QRect inProgramPixels(const QRect& rect, const QWidget* window)
{
    // The window must already have its native handle, which placedFrame checks. With ratio 2 on a
    // screen starting at (1920, 0), a device position of (2120, 100) is (200, 100) into the
    // screen, becomes (100, 50), and ends as (2020, 50).
    const qreal ratio = window->windowHandle()->devicePixelRatio();
    const QPoint origin = window->screen()->geometry().topLeft();
    const QPointF topLeft = QPointF(rect.topLeft() - origin) / ratio + origin;
    return {topLeft.toPoint(), (QSizeF(rect.size()) / ratio).toSize()};
}

} // namespace

bool x11DisplayReachable()
{
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the object is released in both cases.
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
    // The property holds one window id, 4 bytes; without it the length is 0. Only this answer can
    // give false: when the server cannot be asked, a manager is assumed.
    const bool announced = xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return announced;
}

void keepOutOfTaskbar(QWidget* window)
{
    xcb_connection_t* connection = programConnection();
    if (connection == nullptr) return;
    // winId() creates the native window if there is none yet, so the property can be set before
    // the first show.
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
        // The length is in bytes and an atom takes 4, so 8 bytes make two atoms.
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    for (xcb_atom_t present : atoms) {
        if (present == skipTaskbar) return;
    }
    atoms.push_back(skipTaskbar);
    // Replacing writes the whole list, so the atoms read above must be in it or they would be
    // lost.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    // XCB buffers requests; without the flush this one could still be waiting when the window is
    // mapped.
    xcb_flush(connection);
}

// Once a window is mapped, its state is changed by a message to the root window, which the manager
// acts on, rather than by writing the property.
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
    // Both directions travel in one message, so the manager can treat them as a single maximize.
    message.data.data32[1] = atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = fromAnApplication;
    // The substructure masks direct the event to whoever manages the root's children, the window
    // manager.
    xcb_send_event(connection, 0, rootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

std::optional<QRect> placedFrame(QWidget* window)
{
    xcb_connection_t* connection = programConnection();
    if (connection == nullptr) return window->frameGeometry();
    // Tested before winId(), which would create a native window that has no placed frame yet.
    if (window->windowHandle() == nullptr) return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    std::optional<QRect> frame;
    // A frame's own window may hold an invisible margin (shadows): the extents the manager
    // gives say where the frame is drawn.
    if (const auto sides = frameExtents(connection, id)) {
        frame = rootRect(connection, id);
        // The extents come as left, right, top, bottom but QMargins takes left, top, right,
        // bottom, hence the order 0, 2, 1, 3. Extents 4, 4, 24, 4 around a 200 x 100 client at
        // (100, 100) give 208 x 128 at (96, 76).
        if (frame)
            frame = frame->marginsAdded({(*sides)[0], (*sides)[2], (*sides)[1], (*sides)[3]});
    } else {
        frame = rootRect(connection, outermostWindow(connection, id));
    }
    if (!frame) return std::nullopt;
    return inProgramPixels(*frame, window);
}

#else

// Without XCB these versions let callers run unchanged: Qt's geometry, no X display, a manager
// assumed, and requests that do nothing.
std::optional<QRect> placedFrame(QWidget* window)
{
    return window->frameGeometry();
}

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

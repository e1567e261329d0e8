#include "display_platform.h"

#include "x11_desktop.h"

#include <QByteArray>
#include <QtGlobal>

bool chooseDisplayPlatform()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.startsWith("xcb")) return x11DisplayReachable();
    if (chosen.startsWith("wayland")) return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!chosen.isEmpty()) return true;
    // On Wayland no protocol keeps a window out of the task bar; Xwayland's X display can.
    if (x11DisplayReachable()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

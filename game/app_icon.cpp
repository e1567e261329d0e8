/*
 * Offers one icon in two sizes, so Qt can choose the closer.
 */
#include "app_icon.h"

QIcon appIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/assets/icon-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/assets/icon-16.png"), QSize(16, 16));
    return icon;
}

#include "app_icon.h"

#include <QImageReader>
#include <QPixmap>

QIcon appIcon()
{
    QIcon icon;
    // Read as PNG outright: probing the format would load every image plugin at start.
    for (const char* file : {":/assets/icon-32.png", ":/assets/icon-16.png"}) {
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

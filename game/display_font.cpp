#include "display_font.h"

#include <QFontDatabase>
#include <QStringList>

void installDisplayFont()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    QStringList families;
    for (const char* file :
         {":/assets/fonts/ComicNeue-Bold.otf", ":/assets/fonts/ComicNeue-BoldItalic.otf"}) {
        int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0) families += QFontDatabase::applicationFontFamilies(id);
    }
    // A substitution applies only while the display family itself is missing.
    if (!families.isEmpty()) QFont::insertSubstitution(kDisplayFamily, families.first());
}

QFont displayFont(double points, bool italic)
{
    // Loaded when the first screen is built, not at start: the dialog does not use it.
    installDisplayFont();
    QFont font(kDisplayFamily);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(italic);
    return font;
}

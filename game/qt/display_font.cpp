#include "display_font.h"

#include "qt_text.h"

#include <screen_parts.h>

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
    if (!families.isEmpty())
        QFont::insertSubstitution(qtText(grix::ui::kDisplayFamily), families.first());
}

QFont displayFont(const grix::ui::Font& font)
{
    // Loaded when the first screen is built, not at start: the dialog does not use it.
    installDisplayFont();
    QFont shown(qtText(font.family));
    shown.setPointSizeF(font.points);
    shown.setBold(font.bold);
    shown.setItalic(font.italic);
    return shown;
}

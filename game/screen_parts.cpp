/*
 * Builds the pieces that full-screen windows share: the window's own setup, the banner, labels and
 * a close button. The pieces are made as children of the given screen, which deletes them with
 * itself, and sit at fixed pixel places without a layout. Connecting the button's click is left to
 * the caller.
 */
#include "screen_parts.h"

#include "app_icon.h"
#include "twips.h"
#include "x11_desktop.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <QWidget>

void makeScreenWindow(QWidget* window, const QString& name, const QString& caption,
                      QPalette::ColorRole background)
{
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowIcon(appIcon());
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Closing deletes the object, so the window must have been created with new.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setBackgroundRole(background);
    window->setAutoFillBackground(true);
    // Stays after the window flags: this creates the native window and writes a property on it,
    // and changing the flags later can make Qt create another without it.
    keepOutOfTaskbar(window);
}

void addBanner(QWidget* screen)
{
    auto* image = new QLabel(screen);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QPixmap(QStringLiteral(":/assets/banner.jpg")));
    image->setGeometry(twipsRect(2040, 960, 7680, 690)); // the picture's own 512 x 46
    image->setAccessibleName(QStringLiteral("Logo di G.R.X. Vantomeri crew"));

    // Created after the picture, so it is stacked above it; mouse events are therefore let
    // through.
    auto* outline = new QFrame(screen);
    outline->setObjectName(QStringLiteral("Shape1"));
    outline->setFrameStyle(QFrame::Box | QFrame::Plain);
    outline->setLineWidth(1);
    QPalette palette = outline->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x80, 0x80));
    outline->setPalette(palette);
    outline->setForegroundRole(QPalette::WindowText);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    // In pixels 513 x 49 from the same corner (136, 64), one column and three rows more than the
    // picture, as 7695 / 15 = 513 and 735 / 15 = 49.
    outline->setGeometry(twipsRect(2040, 960, 7695, 735));
    outline->setAccessibleName(QStringLiteral("Cornice del logo"));
}

QLabel* addScreenLabel(QWidget* screen, const QString& name, const QString& text,
                       const QRect& place, const QColor& colour, const QFont& font)
{
    auto* label = new QLabel(text, screen);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setAutoFillBackground(false);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // Otherwise the role follows the window's background role (Text on Base, and so on).
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

QPushButton* addCloseButton(QWidget* screen, const QRect& place)
{
    auto* button = new QPushButton(QStringLiteral("CHIUDI"), screen);
    button->setObjectName(QStringLiteral("Command1"));
    button->setGeometry(place);
    // Outside a dialog this is off by default, and Enter would then not press the focused button.
    button->setAutoDefault(true);
    return button;
}

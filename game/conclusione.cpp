/*
 * Builds the credits window once, in its constructor: the window setup first, then the banner, the
 * labels and the close button, placed by fixed twips rectangles. The button's click signal leads
 * to Command1_Click, which closes the window. The names and mail addresses come from the shared
 * scenario constants, while the other texts are written here.
 */
#include "conclusione.h"

#include "display_font.h"
#include "scenario_text.h"
#include "screen_parts.h"
#include "twips.h"
#include "window_placement.h"

#include <grix/scenario.h>

#include <QColor>
#include <QLabel>
#include <QPushButton>

Conclusione::Conclusione()
{
    // Window backgrounds are QPalette::Base in the toolkit, the white behind text fields.
    makeScreenWindow(this, QStringLiteral("conclusione"), QStringLiteral("Conclusione"),
                     QPalette::Base);

    addBanner(this);
    addScreenLabel(this, "Label2",
                   "Programma ideato e creato da:", twipsRect(1560, 2760, 8295, 735),
                   QColor(0x00, 0x80, 0x80), displayFont(20.25, true));
    addScreenLabel(this, "Label4", scenarioText(grix::AuthorName), twipsRect(960, 4080, 4575, 615),
                   QColor(0x80, 0x40, 0x00), displayFont(26.25, true));
    addScreenLabel(this, "Label5", scenarioText(grix::AuthorEmail),
                   twipsRect(1080, 4680, 4575, 615), QColor(0x00, 0xC0, 0xC0),
                   displayFont(15.75, false));
    addScreenLabel(this, "Label3", "[Pernilot]", twipsRect(6000, 5400, 4575, 615),
                   QColor(0x80, 0x40, 0x00), displayFont(26.25, true));
    addScreenLabel(this, "Label7", scenarioText(grix::CoauthorEmail),
                   twipsRect(6240, 6000, 4575, 615), QColor(0x00, 0xC0, 0xC0),
                   displayFont(15.75, false));
    // Kept in a member because it is used again after the layout. A twip is 1/1440 inch, so at 96
    // dpi 1215 by 375 twips is 81 by 25 pixels.
    Command1 = addCloseButton(this, twipsRect(5160, 7080, 1215, 375));
    QLabel* crew =
        addScreenLabel(this, "Label8", "G.R.X. Vantomeri crew", twipsRect(3480, 7680, 4575, 615),
                       QColor(0x80, 0x40, 0x40), displayFont(15.75, false));
    // A QLabel has no frame by default; this one gets a plain one-pixel box.
    crew->setFrameStyle(QFrame::Box | QFrame::Plain);
    crew->setLineWidth(1);

    connect(Command1, &QPushButton::clicked, this, &Conclusione::Command1_Click);
}

void Conclusione::takeTheKeyboard()
{
    Command1->setFocus();
    bringForward(this);
}

void Conclusione::Command1_Click()
{
    close();
}

#include "fine.h"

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
#include <QTimer>

#include <algorithm>

namespace {

const QString kFirstMessage = QStringLiteral("Ricordandoti che questo è solo un gioco...");

// Less than the shortest interval, so a compensated interval never reaches zero.
constexpr qint64 kMostCaughtUpMs = 500;

} // namespace

// Each timer fires once: it shows its text and starts the next. Timer12 starts Timer1, not
// start, so the first message after the opening one is seen in the first pass only.
std::vector<Fine::CycleStep> Fine::messageCycle()
{
    return {
        {"start", 3500, "...non ti sembra comunque di esagerare ? ...", "Timer1"},
        {"Timer1", 2500, "Lo so che l'amministratore del server...", "Timer2"},
        {"Timer2", 2500, "..." + scenarioText(grix::SiteUrl) + " è un po'...", "Timer3"},
        {"Timer3", 2500, "...come dire...", "Timer4"},
        {"Timer4", 2500, "...TONTO, ma sempre con lui te la devi prendere?", "Timer5"},
        {"Timer5", 2500, "...Cambia server! Entra nel CyberSpazio...", "Timer6"},
        {"Timer6", 2500, "...e sbattiti un po' di più!...", "Timer7"},
        {"Timer7", 2500, "...La c'è un mondo intero da hackerare! ...", "Timer8"},
        {"Timer8", 2500, "...Quindi... dandoti appuntamento alla prossima lezione...", "Timer9"},
        {"Timer9", 2500, "...ti auguro buon divertimento...", "Timer10"},
        {"Timer10", 2500, "...Ciauz dai Vantomeri :)", "Timer11"},
        {"Timer11", 2500, "...quindi rincomincio!", "Timer12"},
        {"Timer12", 3500, kFirstMessage, "Timer1"},
    };
}

Fine::Fine() : cycle(messageCycle())
{
    // The cycle's time line counts from the creation: its first timer runs before the
    // controls are built.
    for (std::size_t step = 0; step < cycle.size(); ++step) {
        auto* timer = new QTimer(this);
        timer->setObjectName(cycle[step].timer);
        timer->setInterval(cycle[step].intervalMs);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // coarse timers may fire 5% early
        connect(timer, &QTimer::timeout, this, [this, step] { Timer_Timer(step); });
        timers.push_back(timer);
    }
    cycleClock.start();
    dueMs = cycle.front().intervalMs;
    timers.front()->start();

    // Title-bar text is QPalette::HighlightedText in the toolkit, the text on a selection.
    makeScreenWindow(this, QStringLiteral("Fine"), QStringLiteral("Fine  - Quorvane -"),
                     QPalette::HighlightedText);

    addBanner(this);
    addScreenLabel(this, "Label1", "THE END", twipsRect(0, 2640, 11655, 2055),
                   QColor(0x00, 0x80, 0x80), displayFont(48, true));
    addScreenLabel(this, "Label2", "Sei riuscito per la seconda volta ad hackerare il server",
                   twipsRect(1560, 4080, 8295, 1695), QColor(0x80, 0x40, 0x00),
                   displayFont(20.25, true));
    addScreenLabel(this, "Label4", scenarioText(grix::SiteDomain), twipsRect(1440, 5640, 8415, 615),
                   QColor(0x00, 0x00, 0xC0), displayFont(26.25, true));
    Command1 = addCloseButton(this, twipsRect(5400, 6600, 1095, 495));
    frase = addScreenLabel(this, "frase", kFirstMessage, twipsRect(0, 7560, 11655, 375),
                           QColor(0xFF, 0x80, 0x00), displayFont(15.75, true));

    connect(Command1, &QPushButton::clicked, this, &Fine::Command1_Click);
    Form_Load();
}

void Fine::makeVisible()
{
    afterMapped(credits, this, [this] {
        showFillingTheScreen(this);
        bringForward(this);
    });
}

void Fine::Form_Load()
{
    credits = new Conclusione;
    showFillingTheScreen(credits);
}

void Fine::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (credits) credits->takeTheKeyboard();
}

void Fine::Command1_Click()
{
    close();
}

void Fine::Timer_Timer(std::size_t step)
{
    frase->setText(cycle[step].text);
    timers[step]->stop();
    auto next = std::find_if(cycle.begin(), cycle.end(),
                             [&](const CycleStep& row) { return row.timer == cycle[step].next; });
    // The next interval counts from when this change was due, not from when it came, so the
    // few milliseconds each wake-up is late do not add up along the cycle. After a longer
    // stall (a suspended machine) the cycle goes on from now instead of catching up.
    const qint64 now = cycleClock.elapsed();
    const qint64 lateMs = now - dueMs;
    dueMs = (lateMs >= 0 && lateMs < kMostCaughtUpMs ? dueMs : now) + next->intervalMs;
    timers[static_cast<std::size_t>(next - cycle.begin())]->start(static_cast<int>(dueMs - now));
}

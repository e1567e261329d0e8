/*
 * Runs the end screen over the credits window and rotates its message line. Each row of the cycle
 * has a one-shot timer; when it fires, Timer_Timer() shows that row's text and starts the timer
 * that nextChange() picks, while dueMs carries the planned time from one change to the next.
 * Closing the screen hands the keyboard to the credits.
 */
#include "fine.h"

#include "conclusione.h"
#include "described_window.h"
#include "window_placement.h"

#include <fine_description.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

namespace described = grix::ui::fine;

} // namespace

Fine::Fine()
{
    // The cycle's time line counts from the creation: its first timer runs before the
    // controls are built.
    for (std::size_t row = 0; row < described::kMessageCycle.size(); ++row) {
        auto* timer = new QTimer(this);
        timer->setObjectName(qtText(described::kMessageCycle[row].timer));
        timer->setInterval(described::kMessageCycle[row].intervalMs);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer); // coarse timers may fire 5% early
        connect(timer, &QTimer::timeout, this, [this, row] { Timer_Timer(row); });
        timers.push_back(timer);
    }
    cycleClock.start();
    const described::CycleChange first = described::firstChange();
    dueMs = first.dueMs;
    timers[first.row]->start(static_cast<int>(first.dueMs));

    buildWindow(this, described::kWindow);
    // Timer_Timer() writes to this label, so it must be set before control returns to the event
    // loop, which delivers the timeouts.
    frase = controlWidget<QLabel>(this, described::kMessageLabel);
    connect(controlWidget<QPushButton>(this, grix::ui::kCloseButton), &QPushButton::clicked, this,
            &Fine::Command1_Click);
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
    // Has no parent, so it outlives this window.
    credits = new Conclusione;
    showFillingTheScreen(credits);
}

void Fine::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The QPointer is null once the credits have been closed and destroyed.
    if (credits) credits->takeTheKeyboard();
}

void Fine::Command1_Click()
{
    close();
}

void Fine::Timer_Timer(std::size_t row)
{
    frase->setText(qtText(described::kMessageCycle[row].text));
    timers[row]->stop();
    // Each change keeps its place on the cycle's time line, however late its timer came.
    const qint64 now = cycleClock.elapsed();
    const described::CycleChange next = described::nextChange({row, dueMs}, now);
    dueMs = next.dueMs;
    // start() takes a delay, while dueMs is a point on cycleClock: due at 6000 and now 3504 gives
    // 2496 ms.
    timers[next.row]->start(static_cast<int>(next.dueMs - now));
}

/*
 * Tests the end screen: its look, the chain of timers that changes the message in `frase`, and the
 * way it appears after the credits window and leaves that window behind when closed.
 * kRepeatingCycle is the expected script, and runningTimer() tells where the chain stands. The
 * long run through the cycle invokes the timers' signals by hand, while the timing test waits in
 * real time and measures from sinceCreated. init() opens a new screen for each test and returns
 * only when it is exposed, so the tests start with both windows up.
 */
#include "display_font.h"
#include "fine.h"
#include "test_settings.h"
#include "window_checks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <utility>

namespace {

// Serves twice: as the text the screen opens with and as the one Timer12 brings back at the end of
// each pass.
const QString kOpening = QStringLiteral("Ricordandoti che questo è solo un gioco...");

// One expected change: while `timer` is the running one, with this interval, its timeout must put
// `text` in the message label and leave the next entry's timer running.
struct Step {
    QString timer;
    int intervalMs;
    QString text;
};

// The cycle from Timer1 on; `start` and its message come only once, before it.
const QList<Step> kRepeatingCycle = {
    {"Timer1", 2500, "Lo so che l'amministratore del server..."},
    {"Timer2", 2500, "..." TEST_SITE_URL " è un po'..."},
    {"Timer3", 2500, "...come dire..."},
    {"Timer4", 2500, "...TONTO, ma sempre con lui te la devi prendere?"},
    {"Timer5", 2500, "...Cambia server! Entra nel CyberSpazio..."},
    {"Timer6", 2500, "...e sbattiti un po' di più!..."},
    {"Timer7", 2500, "...La c'è un mondo intero da hackerare! ..."},
    {"Timer8", 2500, "...Quindi... dandoti appuntamento alla prossima lezione..."},
    {"Timer9", 2500, "...ti auguro buon divertimento..."},
    {"Timer10", 2500, "...Ciauz dai Vantomeri :)"},
    {"Timer11", 2500, "...quindi rincomincio!"},
    {"Timer12", 3500, kOpening},
};

// Calls `seen` when the watched widget is shown.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<void()> seen) : seen(std::move(seen)) {}
    // A filter sees the event before the widget handles it, so `seen` runs at the moment of
    // showing. Returning false lets the event go on to the widget.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show) seen();
        return false;
    }

private:
    std::function<void()> seen;
};

// The one running timer of the cycle; fails the test when there is not exactly one.
QTimer* runningTimer(QWidget* fine)
{
    QTimer* running = nullptr;
    for (QTimer* timer : fine->findChildren<QTimer*>()) {
        if (!timer->isActive()) continue;
        // A second active timer gives the same null as no timer at all, so one null check in the
        // caller covers both cases.
        if (running != nullptr) return nullptr;
        running = timer;
    }
    return running;
}

} // namespace

class FineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void init();
    void cleanup();

    void window();
    void labels_data();
    void labels();
    void bannerAndButton();
    void escapeDoesNothingAndEnterPressesChiudi() { checkScreenKeys(fine); }
    void timers();
    void firstMessagesChangeOnTime();
    void cycleRunsTwiceSkippingTheSecondMessage();
    void closingStopsTheCycleAndLeavesTheCredits();
    void closingHandsTheKeyboardToTheCredits();
    void showsOnlyOnceTheCreditsAreOnScreen();
    void screensAskAgainWhenTheirMaximizedStateIsDropped_data();
    void screensAskAgainWhenTheirMaximizedStateIsDropped();
    void everyControlHasASpokenName() { checkEveryControlIsNamed(fine); }

private:
    QPointer<Fine> fine;
    QElapsedTimer sinceCreated; // the cycle's time line counts from the screen's creation
};

void FineTest::init()
{
    // Started before the constructor runs, so the time measured here is never shorter than the
    // screen's own, and the lower limits in firstMessagesChangeOnTime() hold.
    sinceCreated.start();
    fine = new Fine;
    fine->makeVisible();
    QTRY_VERIFY(fine->isVisible()); // once the credits are on screen
    QVERIFY(QTest::qWaitForWindowExposed(fine));
}

void FineTest::cleanup()
{
    closeAllWindows();
}

void FineTest::window()
{
    checkScreenWindow(fine, QStringLiteral("Fine  - Quorvane -"), QPalette::HighlightedText);
    // A failure in the helper does not leave this function by itself.
    if (QTest::currentTestFailed()) return;
    QVERIFY(fine->autoFillBackground());
    QVERIFY(topLevelNamed("conclusione") != nullptr); // shown while the end screen loaded
}

void FineTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("points");

    QTest::newRow("Label1") << "Label1"
                            << "THE END" << QRect(0, 176, 777, 137) << QColor(0x008080) << 48.0;
    QTest::newRow("Label2") << "Label2"
                            << "Sei riuscito per la seconda volta ad hackerare il server"
                            << QRect(104, 272, 553, 113) << QColor(0x804000) << 20.25;
    QTest::newRow("Label4") << "Label4" << TEST_SITE_DOMAIN << QRect(96, 376, 561, 41)
                            << QColor(0x0000C0) << 26.25;
    QTest::newRow("frase") << "frase" << kOpening << QRect(0, 504, 777, 25) << QColor(0xFF8000)
                           << 15.75;
}

void FineTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QColor, colour);
    QFETCH(double, points);

    QVERIFY(screenLabelIs(fine->findChild<QLabel*>(name), text, place, colour, points, true));
}

void FineTest::bannerAndButton()
{
    checkBanner(fine);
    if (QTest::currentTestFailed()) return;
    auto* outline = fine->findChild<QFrame*>("Shape1");
    QCOMPARE(outline->frameShape(), QFrame::Box);
    QCOMPARE(outline->palette().color(outline->foregroundRole()), QColor(0x008080));
    auto* button = fine->findChild<QPushButton*>("Command1");
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("CHIUDI"));
    QCOMPARE(button->geometry(), QRect(360, 440, 73, 33));
}

void FineTest::timers()
{
    // `start` and Timer1 to Timer12 make 13.
    QCOMPARE(fine->findChildren<QTimer*>().size(), 13);
    for (QTimer* timer : fine->findChildren<QTimer*>()) {
        QVERIFY(timer->isSingleShot());
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }
    QTimer* first = runningTimer(fine);
    QVERIFY(first != nullptr);
    QCOMPARE(first->objectName(), QStringLiteral("start"));
    QCOMPARE(first->interval(), 3500);
}

void FineTest::firstMessagesChangeOnTime()
{
    auto* frase = fine->findChild<QLabel*>("frase");
    // The 6000 ms wait is longer than the limits checked below, so a change that is only somewhat
    // late fails with its measured time instead of a plain timeout.
    QTRY_COMPARE_WITH_TIMEOUT(frase->text(),
                              QStringLiteral("...non ti sembra comunque di esagerare ? ..."), 6000);
    const qint64 first = sinceCreated.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(frase->text(), kRepeatingCycle[0].text, 6000);
    const qint64 second = sinceCreated.elapsed();
    // `start` is due at 3500 ms and Timer1 2500 ms after it, at 6000 ms. Each may be seen up to a
    // second late, but not early.
    QVERIFY2(first >= 3500 && first < 4500, qPrintable(QString::number(first)));
    QVERIFY2(second >= 6000 && second < 7000, qPrintable(QString::number(second)));
}

void FineTest::cycleRunsTwiceSkippingTheSecondMessage()
{
    auto* frase = fine->findChild<QLabel*>("frase");
    // QTimer::timeout is a private signal that other classes cannot emit directly, so it is
    // invoked by name. Invoking it does not stop the timer, so the screen's handler has to do
    // that, or runningTimer() would find two active timers and return null.
    QMetaObject::invokeMethod(runningTimer(fine), "timeout");
    QCOMPARE(frase->text(), QStringLiteral("...non ti sembra comunque di esagerare ? ..."));
    // The second pass proves the wrap: after Timer12 brings back the opening text, Timer1 must be
    // running, not `start`, so the message that `start` showed does not return. The two passes
    // make 24 changes, on top of the one above.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const Step& step : kRepeatingCycle) {
            QTimer* timer = runningTimer(fine);
            QVERIFY2(timer != nullptr, "exactly one timer must be running");
            QCOMPARE(timer->objectName(), step.timer);
            QCOMPARE(timer->interval(), step.intervalMs);
            QMetaObject::invokeMethod(timer, "timeout");
            QCOMPARE(frase->text(), step.text);
        }
    }
    QCOMPARE(runningTimer(fine)->objectName(), QStringLiteral("Timer1"));
}

void FineTest::closingStopsTheCycleAndLeavesTheCredits()
{
    // The guarded pointers are collected before the click, because afterwards the screen is gone
    // and its children can no longer be searched.
    QList<QPointer<QTimer>> timers;
    for (QTimer* timer : fine->findChildren<QTimer*>())
        timers << timer;
    QTest::mouseClick(fine->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fine.isNull());
    for (const QPointer<QTimer>& timer : timers)
        QVERIFY(timer.isNull());
    QVERIFY(topLevelNamed("conclusione") != nullptr);
}

void FineTest::closingHandsTheKeyboardToTheCredits()
{
    QWidget* credits = topLevelNamed("conclusione");
    auto* button = fine->findChild<QPushButton*>("Command1");
    // Closing with the keyboard needs the button focused, as Return is sent to it as a key press.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(fine.isNull());
    // The window system hands over activation in its own time, so this check is retried; the focus
    // is compared only once the credits are active.
    QTRY_COMPARE(QApplication::activeWindow(), credits);
    QCOMPARE(QApplication::focusWidget(), credits->findChild<QPushButton*>("Command1"));
}

void FineTest::showsOnlyOnceTheCreditsAreOnScreen()
{
    // init() has already opened both screens. They have to go first, or topLevelNamed() could find
    // the old credits, already exposed, and the check would prove nothing.
    closeAllWindows();
    bool creditsOnScreen = false;
    // The state of the credits is recorded during the Show event itself. Looking after the wait
    // would only tell that they were exposed by then, not that they came first.
    ShowWatch watch([&] {
        QWidget* credits = topLevelNamed("conclusione");
        creditsOnScreen = credits != nullptr && credits->windowHandle()->isExposed();
    });
    fine = new Fine;
    fine->installEventFilter(&watch);
    fine->makeVisible();
    QTRY_VERIFY(fine->isVisible());
    QVERIFY(creditsOnScreen);
    fine->removeEventFilter(&watch);
}

void FineTest::screensAskAgainWhenTheirMaximizedStateIsDropped_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("end screen") << "Fine";
    QTest::newRow("credits") << "conclusione";
}

void FineTest::screensAskAgainWhenTheirMaximizedStateIsDropped()
{
    QFETCH(QString, screen);

    QWidget* window = topLevelNamed(screen);
    window->setWindowState(Qt::WindowNoState); // as weston's window manager does at times
    // The request to maximize again goes through the window system, so the state is polled. The
    // geometry is then compared with the window's own screen, which need not be the primary one.
    QTRY_VERIFY(window->windowState() & Qt::WindowMaximized);
    QCOMPARE(window->geometry(), window->screen()->availableGeometry());
}

QTEST_MAIN(FineTest)
#include "fine_test.moc"

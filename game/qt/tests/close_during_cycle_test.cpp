#include "display_font.h"
#include "form1.h"
#include "window_checks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Where the cycle stands when the first window closes: how many changes of the message
// have happened, and whether the close comes in the same event as the next change (a real
// timer firing) or a moment into the running interval.
struct Moment {
    const char* name;
    int changesBefore;
    bool asTheTimerFires;
};

const Moment kMoments[] = {
    {"on opening", -1, false},         {"in start's interval", 0, false},
    {"as start fires", 0, true},       {"as Timer12 starts the second pass", 12, true},
    {"in the second pass", 18, false},
};

// Each step closes one window or more, in the same event.
struct Order {
    const char* name;
    QStringList steps;
};

const Order kOrders[] = {
    {"end CHIUDI, then credits CHIUDI", {"end CHIUDI", "credits CHIUDI"}},
    {"credits CHIUDI, then end CHIUDI", {"credits CHIUDI", "end CHIUDI"}},
    {"end closed by the window system, then credits", {"end closed", "credits CHIUDI"}},
    {"credits closed by the window system, then end", {"credits closed", "end CHIUDI"}},
    {"both in one event", {"end CHIUDI+credits CHIUDI"}},
};

QTimer* runningTimer(QWidget* fine)
{
    for (QTimer* timer : fine->findChildren<QTimer*>()) {
        if (timer->isActive()) return timer;
    }
    return nullptr;
}

// Closes as the window system does when its close box is used: through the native window.
void closeFromWindowSystem(QWidget* window)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(window->windowHandle(), &event);
}

void perform(const QString& step)
{
    for (const QString& close : step.split('+')) {
        const QString window = close.startsWith("end") ? "Fine" : "conclusione";
        QWidget* widget = topLevelNamed(window);
        if (widget == nullptr) {
            qWarning("%s: %s is not open", qPrintable(close), qPrintable(window));
            continue;
        }
        if (close.endsWith("CHIUDI"))
            QTest::mouseClick(widget->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        else
            closeFromWindowSystem(widget);
    }
}

} // namespace

// The program ends when its last window closes, whichever order the windows close in and
// wherever the message cycle stands: QApplication must report its last window closed in
// the very step that closes it, never earlier, and the event loop must then return 0 at once.
class CloseDuringCycleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void cleanup() { closeAllWindows(); }
    void endsExactlyWithTheLastWindow_data();
    void endsExactlyWithTheLastWindow();
};

void CloseDuringCycleTest::endsExactlyWithTheLastWindow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("changesBefore");
    QTest::addColumn<bool>("asTheTimerFires");

    for (const Order& order : kOrders) {
        for (const Moment& moment : kMoments) {
            QTest::addRow("%s, %s", order.name, moment.name)
                << order.steps << moment.changesBefore << moment.asTheTimerFires;
        }
    }
}

void CloseDuringCycleTest::endsExactlyWithTheLastWindow()
{
    QFETCH(QStringList, steps);
    QFETCH(int, changesBefore);
    QFETCH(bool, asTheTimerFires);

    QPointer<Form1> form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::keyClicks(form->findChild<QComboBox*>("Combo2")->lineEdit(),
                     QStringLiteral("\\\\SERVER\\DISCO SERVER"));

    qsizetype performed = 0;
    qsizetype lastWindowClosedIn = -1;
    int lastWindowClosedCount = 0;
    QStringList faults;
    QElapsedTimer sinceLastClose;
    auto onLast = connect(qApp, &QGuiApplication::lastWindowClosed, [&] {
        ++lastWindowClosedCount;
        lastWindowClosedIn = performed;
    });

    std::function<void()> next = [&] {
        perform(steps[performed]);
        ++performed;
        if (performed == steps.size()) {
            sinceLastClose.start();
            return;
        }
        // Whichever screen is left must still be up, and the cycle still running on it.
        QWidget* fine = topLevelNamed("Fine");
        if (topLevelNamed("Fine") == nullptr && topLevelNamed("conclusione") == nullptr)
            faults << "no window left after step " + steps[performed - 1];
        if (fine != nullptr && runningTimer(fine) == nullptr) faults << "the cycle stopped";
        QTimer::singleShot(50, next);
    };

    // The moment of the first close, counted from the OK click that opens the screens.
    // The end screen shows once the credits are up, a few events after the click.
    int looksForTheEndScreen = 0;
    std::function<void()> arm = [&] {
        QWidget* fine = topLevelNamed("Fine");
        if (fine == nullptr && ++looksForTheEndScreen < 100) {
            QTimer::singleShot(10, arm);
            return;
        }
        if (fine == nullptr) {
            faults << "the end screen did not open";
            QCoreApplication::exit(98);
            return;
        }
        if (changesBefore < 0) {
            next();
            return;
        }
        for (int change = 0; change < changesBefore; ++change)
            QMetaObject::invokeMethod(runningTimer(fine), "timeout");
        if (asTheTimerFires) {
            // Connected after the screen's own handler, so it runs right after the change.
            auto* timer = runningTimer(fine);
            auto fired = std::make_shared<QMetaObject::Connection>();
            *fired = connect(timer, &QTimer::timeout, [&, fired] {
                disconnect(*fired);
                next();
            });
        } else {
            QTimer::singleShot(100, next);
        }
    };
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(form->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        arm();
    });

    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);
    const int status = QApplication::exec();
    const qint64 afterLastClose = sinceLastClose.isValid() ? sinceLastClose.elapsed() : -1;
    watchdog.stop();
    disconnect(onLast);

    QCOMPARE(faults, QStringList());
    QCOMPARE(status, 0);
    QCOMPARE(performed, steps.size());
    QCOMPARE(lastWindowClosedCount, 1);
    QCOMPARE(lastWindowClosedIn, steps.size() - 1);
    QVERIFY2(afterLastClose >= 0 && afterLastClose < 1000,
             qPrintable(
                 QStringLiteral("the loop ended %1 ms after the last close").arg(afterLastClose)));
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

QTEST_MAIN(CloseDuringCycleTest)
#include "close_during_cycle_test.moc"

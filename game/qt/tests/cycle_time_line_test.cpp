#include "fine.h"
#include "window_checks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtTest>

// A change that comes late (the machine was busy) must not push the rest of the cycle back:
// the next change keeps its place on the time line counted from the screen's creation. A
// stall longer than the catch-up allowance makes the cycle go on from then instead of
// running its messages together.
class CycleTimeLineTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeAllWindows(); }
    void aLateChangeDoesNotDelayTheNext_data();
    void aLateChangeDoesNotDelayTheNext();
};

void CycleTimeLineTest::aLateChangeDoesNotDelayTheNext_data()
{
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<bool>("keepsItsPlace");

    QTest::newRow("start 300 ms late") << 400 << true;
    QTest::newRow("start stalled over a second") << 1200 << false;
}

void CycleTimeLineTest::aLateChangeDoesNotDelayTheNext()
{
    QFETCH(int, busyMs);
    QFETCH(bool, keepsItsPlace);

    QElapsedTimer clock;
    clock.start();
    QPointer<Fine> fine = new Fine;
    fine->makeVisible();
    qint64 startAt = -1;
    qint64 timer1At = -1;
    connect(fine->findChild<QTimer*>("start"), &QTimer::timeout,
            [&] { startAt = clock.elapsed(); });
    connect(fine->findChild<QTimer*>("Timer1"), &QTimer::timeout,
            [&] { timer1At = clock.elapsed(); });
    // Keeps the event loop busy across start's due time at 3500 ms.
    QTimer::singleShot(3400, Qt::PreciseTimer, [busyMs] { QThread::msleep(busyMs); });

    QTRY_VERIFY_WITH_TIMEOUT(timer1At >= 0, 9000);
    QVERIFY2(startAt >= 3400 + busyMs - 5, qPrintable(QString::number(startAt)));
    const QString times =
        QStringLiteral("start at %1 ms, Timer1 at %2 ms").arg(startAt).arg(timer1At);
    if (keepsItsPlace)
        QVERIFY2(timer1At >= 5999 && timer1At < 6100, qPrintable(times));
    else
        QVERIFY2(timer1At - startAt >= 2499 && timer1At - startAt < 2600, qPrintable(times));
}

QTEST_MAIN(CycleTimeLineTest)
#include "cycle_time_line_test.moc"

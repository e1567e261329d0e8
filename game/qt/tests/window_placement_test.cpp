#include "window_placement.h"

#include <QtTest>

// Where a message box goes once the window manager has placed it: the screen's area is
// 0,30 1000x700 (a panel at the top), the owner's frame 200,40 750x150 just below it.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void boxPlace_data();
    void boxPlace();
};

void WindowPlacementTest::boxPlace_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("place");

    QTest::newRow("over the owner, kept") << QRect(350, 50, 300, 140) << QPoint(350, 50);
    QTest::newRow("over the owner off centre, kept")
        << QRect(450, 100, 300, 140) << QPoint(450, 100);
    QTest::newRow("below the owner, centred on it") << QRect(700, 300, 300, 140) << QPoint(425, 45);
    QTest::newRow("in the area's corner, centred on the owner")
        << QRect(0, 30, 300, 140) << QPoint(425, 45);
    QTest::newRow("title above the area, moved down")
        << QRect(320, 10, 300, 140) << QPoint(320, 30);
    QTest::newRow("past the right edge, moved in") << QRect(660, 60, 400, 100) << QPoint(600, 60);
    QTest::newRow("centred on the owner, then within the area")
        << QRect(0, 0, 300, 700) << QPoint(425, 30);
    QTest::newRow("larger than the area, top left shown")
        << QRect(100, 0, 1200, 800) << QPoint(0, 30);
}

void WindowPlacementTest::boxPlace()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, place);
    QCOMPARE(placeOverOwner(frame, QRect(200, 40, 750, 150), QRect(0, 30, 1000, 700)), place);
}

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"

/*
 * Checks the credits window on its own, from its fixed texts and places to its keyboard behaviour,
 * the font it really gets and its deletion when CHIUDI is pressed. Before each test function or
 * data row, init() opens a new maximized window and waits until it is exposed; cleanup() then
 * closes whatever is left, so no test sees another's window. The QPointer turns null when the
 * window is destroyed, which the closing test relies on.
 */
#include "conclusione.h"
#include "display_font.h"
#include "test_settings.h"
#include "window_checks.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

class ConclusioneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void init();
    void cleanup();

    void window();
    void labels_data();
    void labels();
    void crewLabelIsFramed();
    void bannerAndButton();
    void escapeDoesNothingAndEnterPressesChiudi() { checkScreenKeys(credits); }
    void everyControlHasASpokenName() { checkEveryControlIsNamed(credits); }
    void standInFontAnswersToTheDisplayFamily();
    void closeButtonClosesTheWindow();

private:
    QPointer<Conclusione> credits;
};

void ConclusioneTest::init()
{
    credits = new Conclusione;
    credits->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(credits));
}

void ConclusioneTest::cleanup()
{
    closeAllWindows();
}

void ConclusioneTest::window()
{
    checkScreenWindow(credits, QStringLiteral("Conclusione"), QPalette::Base);
}

void ConclusioneTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QColor>("colour");
    // Sizes are fractional points, so the column is a double: 20.25 points are 27 pixels at 96
    // dpi, and 15.75 are 21.
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("italic");

    QTest::newRow("Label2") << "Label2"
                            << "Programma ideato e creato da:" << QRect(104, 184, 553, 49)
                            << QColor(0x008080) << 20.25 << true;
    QTest::newRow("Label4") << "Label4"
                            << "Dalvorin" << QRect(64, 272, 305, 41) << QColor(0x804000) << 26.25
                            << true;
    QTest::newRow("Label5") << "Label5" << TEST_AUTHOR_EMAIL << QRect(72, 312, 305, 41)
                            << QColor(0x00C0C0) << 15.75 << false;
    QTest::newRow("Label3") << "Label3"
                            << "[Pernilot]" << QRect(400, 360, 305, 41) << QColor(0x804000) << 26.25
                            << true;
    QTest::newRow("Label7") << "Label7" << TEST_COAUTHOR_EMAIL << QRect(416, 400, 305, 41)
                            << QColor(0x00C0C0) << 15.75 << false;
    QTest::newRow("Label8") << "Label8"
                            << "G.R.X. Vantomeri crew" << QRect(232, 512, 305, 41)
                            << QColor(0x804040) << 15.75 << false;
}

void ConclusioneTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QColor, colour);
    QFETCH(double, points);
    QFETCH(bool, italic);

    QVERIFY(screenLabelIs(credits->findChild<QLabel*>(name), text, place, colour, points, italic));
}

void ConclusioneTest::crewLabelIsFramed()
{
    auto* crew = credits->findChild<QLabel*>("Label8");
    QCOMPARE(crew->frameShape(), QFrame::Box);
    QCOMPARE(crew->frameShadow(), QFrame::Plain);
    QCOMPARE(crew->lineWidth(), 1);
    // An unframed label is checked as well, to show that the box belongs to Label8 and is not a
    // style shared by the labels.
    QCOMPARE(credits->findChild<QLabel*>("Label2")->frameShape(), QFrame::NoFrame);
}

void ConclusioneTest::bannerAndButton()
{
    // Comes first so that a missing JPEG image plugin fails under its own condition, before the
    // banner is looked at.
    QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
    checkBanner(credits);
    // A failed check inside a helper returns only from the helper, so the caller has to ask before
    // going on.
    if (QTest::currentTestFailed()) return;
    auto* button = credits->findChild<QPushButton*>("Command1");
    QCOMPARE(button->text(), QStringLiteral("CHIUDI"));
    QCOMPARE(button->geometry(), QRect(344, 472, 81, 25));
}

void ConclusioneTest::standInFontAnswersToTheDisplayFamily()
{
    // QFontInfo describes the font the system matched, whereas QFont would only repeat the family
    // that was requested.
    const QFontInfo shown(credits->findChild<QLabel*>("Label4")->font());
    if (QFontDatabase::families().contains("Tempus Sans ITC")) {
        QCOMPARE(shown.family(), QStringLiteral("Tempus Sans ITC"));
    } else {
        // Without the display family the match must be Comic Neue, in both bold and italic.
        QCOMPARE(shown.family(), QStringLiteral("Comic Neue"));
        QVERIFY(shown.bold());
        QVERIFY(shown.italic());
    }
}

void ConclusioneTest::closeButtonClosesTheWindow()
{
    QTest::mouseClick(credits->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    // No event loop runs between the click and the check, so the posted deletion is delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(credits.isNull());
}

QTEST_MAIN(ConclusioneTest)
#include "conclusione_test.moc"

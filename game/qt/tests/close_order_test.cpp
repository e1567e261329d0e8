/*
 * Runs the real event loop with QApplication::exec() and closes the program's windows in a
 * scripted order, to see that the loop ends with status 0 once the last step comes and not before.
 * Each data row holds the steps and the windows that must still be open between them. A chain of
 * single-shot timers performs one step at a time, while aboutToQuit records how many steps had
 * begun when the loop ended. Steps look windows up by name, so each must come while its window is
 * open.
 */
#include "display_font.h"
#include "form1.h"
#include "window_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

// The program ends when its last window closes: the event loop, running as in the program,
// must return 0 right after the last close of each order and never before.
class CloseOrderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void cleanup();
    void endsWithTheLastWindow_data();
    void endsWithTheLastWindow();

private:
    static void perform(const QString& step);
};

void CloseOrderTest::cleanup()
{
    closeAllWindows();
}

void CloseOrderTest::perform(const QString& step)
{
    auto click = [](const QString& window, const char* button) {
        QTest::mouseClick(topLevelNamed(window)->findChild<QPushButton*>(button), Qt::LeftButton);
    };
    if (step == "Annulla") {
        click("Form1", "Command2");
    } else if (step == "dialog close box") {
        topLevelNamed("Form1")->close();
    } else if (step == "right answer") {
        QWidget* form = topLevelNamed("Form1");
        QTest::keyClicks(form->findChild<QComboBox*>("Combo2")->lineEdit(),
                         "\\\\SERVER\\DISCO SERVER");
        click("Form1", "Command1");
    } else if (step == "end CHIUDI") {
        click("Fine", "Command1");
    } else if (step == "end closed otherwise") {
        topLevelNamed("Fine")->close();
    } else if (step == "credits CHIUDI") {
        click("conclusione", "Command1");
    }
    // A closed window may be waiting for its deferred deletion, which processEvents() alone does
    // not guarantee to deliver. Forcing it here keeps the caller's topLevelNamed() checks from
    // finding a window that is on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void CloseOrderTest::endsWithTheLastWindow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("windowsLeft"); // after every step but the last

    QTest::newRow("Annulla") << QStringList{"Annulla"} << QStringList{};
    QTest::newRow("dialog close box") << QStringList{"dialog close box"} << QStringList{};
    // Entry i of windowsLeft belongs to step i and holds names separated by a blank, so three
    // steps need two entries.
    QTest::newRow("end, then credits")
        << QStringList{"right answer", "end CHIUDI", "credits CHIUDI"}
        << QStringList{"Fine conclusione", "conclusione"};
    QTest::newRow("credits, then end")
        << QStringList{"right answer", "credits CHIUDI", "end CHIUDI"}
        << QStringList{"Fine conclusione", "Fine"};
    QTest::newRow("end closed otherwise, then credits")
        << QStringList{"right answer", "end closed otherwise", "credits CHIUDI"}
        << QStringList{"Fine conclusione", "conclusione"};
}

void CloseOrderTest::endsWithTheLastWindow()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, windowsLeft);

    (new Form1)->show();
    qsizetype performed = 0;
    qsizetype quitAfter = -1;
    QStringList missing;
    auto connection = connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitAfter = performed; });

    // One step per timer, spaced so that a quit caused by a step comes before the next one.
    // A step counts from its start: Qt 6.8 quits from inside the last close, Qt 6.4 later.
    std::function<void()> next = [&] {
        const qsizetype step = performed++;
        perform(steps[step]);
        // Nothing is scheduled after the last step: the loop has to end by itself, or the watchdog
        // ends it with 99.
        if (step + 1 < steps.size()) {
            for (const QString& name : windowsLeft[step].split(' '))
                if (topLevelNamed(name) == nullptr) missing << name;
            if (topLevelNamed("Form1") != nullptr) missing << "Form1 closed";
            QTimer::singleShot(50, next);
        }
    };
    QTimer::singleShot(0, next);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(10000);

    const int status = QApplication::exec();
    watchdog.stop();
    // The lambda refers to locals of this function, while qApp outlives them.
    disconnect(connection);

    QCOMPARE(status, 0);
    // With three steps, a quit after the second would leave 2 here, and no quit signal at all
    // would leave -1.
    QCOMPARE(quitAfter, steps.size());
    QCOMPARE(missing, QStringList());
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

QTEST_MAIN(CloseOrderTest)
#include "close_order_test.moc"

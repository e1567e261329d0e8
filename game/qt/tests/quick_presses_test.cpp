/*
 * Types the right path into a Form1, posts two presses of its OK button and checks that one Fine
 * and one conclusione window are all that remain. Each data row names the kinds of the two
 * presses, and queuePress turns a name into a press and release pair. They are posted because
 * QTest's own clicks are delivered at once, so the second would come after the first had been
 * handled in full. cleanup closes the windows after each row, so the next one counts only its own.
 */
#include "display_font.h"
#include "form1.h"
#include "window_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

// Presses that reach OK before the program has handled the first one, as when a learner
// double-clicks or hits Enter twice: they are queued together and delivered in one go.
class QuickPressesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void cleanup() { closeAllWindows(); }
    void rightAnswerPressedTwiceOpensOneEndScreen_data();
    void rightAnswerPressedTwiceOpensOneEndScreen();

private:
    static void queuePress(QPushButton* button, const QString& how);
};

void QuickPressesTest::queuePress(QPushButton* button, const QString& how)
{
    if (how == "click") {
        const QPointF centre = button->rect().center();
        const QPointF global = button->mapToGlobal(centre);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The event queue takes ownership of a posted event and deletes it after delivery.
            QCoreApplication::postEvent(button,
                                        new QMouseEvent(type, centre, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
        }
    } else if (how == "Enter") {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(button,
                                        new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier));
    }
}

void QuickPressesTest::rightAnswerPressedTwiceOpensOneEndScreen_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("double click") << "click"
                                  << "click";
    QTest::newRow("Enter twice") << "Enter"
                                 << "Enter";
    QTest::newRow("click, then Enter") << "click"
                                       << "Enter";
}

void QuickPressesTest::rightAnswerPressedTwiceOpensOneEndScreen()
{
    QFETCH(QString, first);
    QFETCH(QString, second);

    QPointer<Form1> form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTest::keyClicks(form->findChild<QComboBox*>("Combo2")->lineEdit(),
                     QStringLiteral("\\\\SERVER\\DISCO SERVER"));
    auto* ok = form->findChild<QPushButton*>("Command1");
    ok->setFocus();
    queuePress(ok, first);
    queuePress(ok, second);
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletions pending, so they are delivered here before the
    // windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        windows << widget->objectName();
    // The order of topLevelWidgets is not fixed; sorted, the capital F comes before the small c. A
    // second end screen would add its names and fail the comparison.
    windows.sort();
    QCOMPARE(windows, QStringList({"Fine", "conclusione"}));
    QVERIFY(form.isNull());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(QuickPressesTest)
#include "quick_presses_test.moc"

/*
 * Drives the network connection dialog by mouse and keyboard and checks its layout, focus order,
 * accessible names and reaction to answers. Drive E: with kSharePath opens the end screens, and
 * the near misses in wrongAnswer_data() must bring up a modal error box and reset the fields. That
 * box blocks the code that opens it, so boxOpenedBy() queues its look at the box before it runs
 * the action. Each test gets a new, exposed dialog from init(), and `form` turns null when the
 * dialog is deleted.
 */
#include "display_font.h"
#include "form1.h"
#include "toolkit_language.h"
#include "window_checks.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Without the C++ escapes this is two backslashes, SERVER, one backslash and DISCO SERVER.
const QString kSharePath = QStringLiteral("\\\\SERVER\\DISCO SERVER");

// What the error box showed when it came up.
struct SeenBox {
    // Stays false, with the other fields empty, when no message box was the active modal widget.
    bool shown = false;
    QString title;
    QString text;
    QImage icon;
    QMessageBox::StandardButtons buttons;
};

// Arms a check for the modal box that `action` opens, records it and closes it with OK.
SeenBox boxOpenedBy(const std::function<void()>& action)
{
    SeenBox seen;
    // Queued before the action because a modal box runs its own event loop and the action does not
    // return until it closes; the timer fires inside that loop. Queued afterwards, it would never
    // get to press OK.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // Everything is copied while the box is still open, since the click below ends it. The
        // icon becomes a QImage because images compare by their pixels.
        seen = {true, box->windowTitle(), box->text(), box->iconPixmap().toImage(),
                box->standardButtons()};
        box->button(QMessageBox::Ok)->click();
    });
    action();
    // When the action opened no box, the queued check is still pending. It has to run now, finding
    // nothing, because it holds a reference to `seen`, which ends with this function.
    QApplication::processEvents();
    return seen;
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void driveList();
    void focusStartsOnOkAndTabFollowsTheOrder();
    void enterPressesOnlyTheFocusedButton_data();
    void enterPressesOnlyTheFocusedButton();
    void escapeDoesNothing();
    void typedTextIsNotCompletedNorListed();
    void wrongAnswer_data();
    void wrongAnswer();
    void errorBoxPutOffScreenComesBackOverTheDialog();
    void rightAnswerOpensTheEndScreens();
    void fieldsAreNamedByTheirLabels_data();
    void fieldsAreNamedByTheirLabels();
    void everyControlHasASpokenName() { checkEveryControlIsNamed(form); }
    void toolkitTextsAreItalian();

private:
    // Gives null when the name is unknown or the control is not a T; callers use the result
    // unchecked.
    template <class T> T* control(const char* name) { return form->findChild<T*>(name); }
    void typeAnswer(const QString& drive, const QString& path);
    void chooseAnswer(const QString& drive, const QString& path);

    QPointer<Form1> form;
};

void Form1Test::init()
{
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void Form1Test::cleanup()
{
    closeAllWindows();
}

void Form1Test::typeAnswer(const QString& drive, const QString& path)
{
    auto* combo1 = control<QComboBox>("Combo1");
    // Selecting the old text makes the typed drive replace it. The path is typed without this, so
    // Combo2 must be empty at the start, which on a second try depends on the dialog having
    // cleared it.
    combo1->lineEdit()->selectAll();
    QTest::keyClicks(combo1->lineEdit(), drive);
    QTest::keyClicks(control<QComboBox>("Combo2")->lineEdit(), path);
}

// The drive chosen with the Down key, as a learner without a mouse does.
void Form1Test::chooseAnswer(const QString& drive, const QString& path)
{
    auto* combo1 = control<QComboBox>("Combo1");
    // Going from E: to F: takes one key press. The row count limits the loop, so a drive that is
    // not in the list ends it instead of pressing Down for ever.
    for (int row = 0; row < combo1->count() && combo1->currentText() != drive; ++row)
        QTest::keyClick(combo1->lineEdit(), Qt::Key_Down);
    QTest::keyClicks(control<QComboBox>("Combo2")->lineEdit(), path);
}

void Form1Test::window()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Connetti unità a rete"));
    QCOMPARE(form->size(), QSize(418, 125));
    QVERIFY(hasAppIcon(form));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::FramelessWindowHint));
    QVERIFY(form->minimumSize() != form->maximumSize()); // the frame stays sizable
}

void Form1Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");

    QTest::newRow("Label1") << "Label1"
                            << "QLabel"
                            << "Unità:" << QRect(32, 8, 41, 17);
    QTest::newRow("Combo1") << "Combo1"
                            << "QComboBox"
                            << "E:" << QRect(88, 8, 225, 21);
    QTest::newRow("Command1") << "Command1"
                              << "QPushButton"
                              << "OK" << QRect(336, 8, 73, 25);
    QTest::newRow("Label2") << "Label2"
                            << "QLabel"
                            << "Percorso:" << QRect(8, 40, 73, 57);
    QTest::newRow("Combo2") << "Combo2"
                            << "QComboBox"
                            << "" << QRect(88, 40, 225, 21);
    QTest::newRow("Command2") << "Command2"
                              << "QPushButton"
                              << "Annulla" << QRect(336, 40, 73, 25);
    QTest::newRow("Check1") << "Check1"
                            << "QCheckBox"
                            << "Riconnetti all'avvio" << QRect(88, 72, 153, 17);
}

void Form1Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QRect, place);

    QWidget* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // This compares the exact class, so a subclass with its own Q_OBJECT name would fail even
    // though the casts below would accept it.
    QCOMPARE(widget->metaObject()->className(), className);
    QCOMPARE(widget->geometry(), place);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), text);
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QCOMPARE(combo->currentText(), text);
        QVERIFY(combo->isEditable());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QCOMPARE(button->text(), text);
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget)) QVERIFY(!check->isChecked());
}

void Form1Test::driveList()
{
    auto* combo1 = control<QComboBox>("Combo1");
    QStringList drives;
    for (int i = 0; i < combo1->count(); ++i)
        drives << combo1->itemText(i);
    // E: to Z: are 22 letters; H: is not offered, which leaves 21.
    QCOMPARE(drives, QStringList({"E:", "F:", "G:", "I:", "J:", "K:", "L:", "M:", "N:", "O:", "P:",
                                  "Q:", "R:", "S:", "T:", "U:", "V:", "W:", "X:", "Y:", "Z:"}));
    QCOMPARE(control<QComboBox>("Combo2")->count(), 0);
}

void Form1Test::focusStartsOnOkAndTabFollowsTheOrder()
{
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("Command1"));
    // The round ends on the button it began with, so five Tab presses visit all five controls and
    // close the circle.
    for (const char* next : {"Command2", "Combo1", "Combo2", "Check1", "Command1"}) {
        // The key goes to whatever holds the focus now, as a real key press would, and not to the
        // dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // An editable combo box hands the focus to its line edit.
        if (focused && qobject_cast<QComboBox*>(focused->parentWidget()))
            focused = focused->parentWidget();
        QCOMPARE(focused, control<QWidget>(next));
    }
}

void Form1Test::enterPressesOnlyTheFocusedButton_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("boxShown");
    QTest::addColumn<bool>("formClosed");

    QTest::newRow("OK") << "Command1" << true << false;
    QTest::newRow("Annulla") << "Command2" << false << true;
    QTest::newRow("drive") << "Combo1" << false << false;
    QTest::newRow("path") << "Combo2" << false << false;
    QTest::newRow("check box") << "Check1" << false << false;
}

void Form1Test::enterPressesOnlyTheFocusedButton()
{
    QFETCH(QString, focused);
    QFETCH(bool, boxShown);
    QFETCH(bool, formClosed);

    // A wrong path makes OK raise the error box instead of opening the end screens, so the OK row
    // can tell a press by the box, and the Annulla row by the closed dialog.
    control<QComboBox>("Combo2")->setEditText("x");
    form->findChild<QWidget*>(focused)->setFocus();
    const SeenBox seen =
        boxOpenedBy([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); });
    QCOMPARE(seen.shown, boxShown);
    // A closed dialog may be deleted already or just hidden with its deletion pending, and both
    // count as closed. The null test comes first so that isVisible() is not called through a null
    // pointer.
    QCOMPARE(form.isNull() || !form->isVisible(), formClosed);
    if (!formClosed) {
        // By default an editable QComboBox adds its text to the list on Return. The unchanged
        // counts, 21 and 0, show that this dialog does not.
        QCOMPARE(control<QComboBox>("Combo1")->count(), 21);
        QCOMPARE(control<QComboBox>("Combo2")->count(), 0);
    }
}

void Form1Test::escapeDoesNothing()
{
    for (const char* name : {"Command1", "Command2", "Combo1", "Combo2", "Check1"}) {
        control<QWidget>(name)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The control's name is the failure message, since the loop would not otherwise tell which
        // one let Escape through.
        QVERIFY2(!form.isNull() && form->isVisible(), name);
    }
}

void Form1Test::typedTextIsNotCompletedNorListed()
{
    // "F" is the start of the entry "F:", so automatic completion, which an editable combo box has
    // by default, would show up as extra text.
    typeAnswer("F", "\\\\s");
    QCOMPARE(control<QComboBox>("Combo1")->currentText(), QStringLiteral("F"));
    QCOMPARE(control<QComboBox>("Combo2")->currentText(), QStringLiteral("\\\\s"));
    QTest::keyClick(control<QComboBox>("Combo2")->lineEdit(), Qt::Key_Return);
    QCOMPARE(control<QComboBox>("Combo2")->count(), 0);
}

void Form1Test::wrongAnswer_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<bool>("driveFromTheList");

    // The rows vary the right answer by drive, letter case, backslashes or blanks, which fixes the
    // comparison as an exact one with no trimming.
    QTest::newRow("another drive") << "F:" << kSharePath << false << false;
    QTest::newRow("another drive from the list") << "F:" << kSharePath << false << true;
    QTest::newRow("drive in lower case") << "e:" << kSharePath << false << false;
    QTest::newRow("path in lower case") << "E:"
                                        << "\\\\server\\disco server" << false << false;
    QTest::newRow("one backslash") << "E:"
                                   << "\\SERVER\\DISCO SERVER" << false << false;
    QTest::newRow("trailing blank") << "E:" << kSharePath + " " << false << false;
    QTest::newRow("leading blank") << "E:"
                                   << " " + kSharePath << false << false;
    QTest::newRow("server only") << "E:"
                                 << "\\\\SERVER" << false << false;
    QTest::newRow("empty path") << "E:"
                                << "" << false << false;
    QTest::newRow("drive blank") << "E: " << kSharePath << false << false;
    QTest::newRow("reconnect set") << "F:" << kSharePath << true << false;
}

void Form1Test::wrongAnswer()
{
    QFETCH(QString, drive);
    QFETCH(QString, path);
    QFETCH(bool, reconnect);
    QFETCH(bool, driveFromTheList);

    auto* combo1 = control<QComboBox>("Combo1");
    control<QCheckBox>("Check1")->setChecked(reconnect);
    // The second try runs on the same dialog, so it also proves that the first one left the fields
    // ready for a new answer.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (driveFromTheList)
            chooseAnswer(drive, path);
        else
            typeAnswer(drive, path);
        const SeenBox seen = boxOpenedBy(
            [this] { QTest::mouseClick(control<QWidget>("Command1"), Qt::LeftButton); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Rete di Windows"));
        QVERIFY(!seen.icon.isNull());
        QCOMPARE(seen.icon, QMessageBox::standardIcon(QMessageBox::Critical).toImage());
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The message names E: even in the rows that tried F:, and its line ends are the two
        // characters \r\n.
        QCOMPARE(seen.text, QStringLiteral("Errore durante la connessione\r\ndi E:\r\n\r\n"
                                           "Operazione di accesso non eseguita"));
        QCOMPARE(combo1->currentText(), QStringLiteral("E:"));
        QCOMPARE(combo1->currentIndex(), 0); // nothing of the try is left in the list
        QCOMPARE(control<QComboBox>("Combo2")->currentText(), QString());
        QVERIFY(form->isVisible());
        QVERIFY(topLevelNamed("Fine") == nullptr);
        // Closing the box must also give the activation back to the dialog, so that the next key
        // press lands there.
        QCOMPARE(QApplication::activeWindow(), form.data());
    }
    // One press of Down from the first row reaches F:. This shows that the position in the list
    // was reset along with the text.
    QTest::keyClick(combo1->lineEdit(), Qt::Key_Down);
    QCOMPARE(combo1->currentText(), QStringLiteral("F:"));
}

// As icewm placed it: beside the dialog, its title bar above the screen.
void Form1Test::errorBoxPutOffScreenComesBackOverTheDialog()
{
    const QRect area = form->screen()->availableGeometry();
    const QRect dialog = form->frameGeometry();
    QRect frame;
    // Queued before the click for the same reason as in boxOpenedBy(): the click does not return
    // while the box is open.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Returning here leaves `frame` null, and QRect::contains() is false for a null rectangle,
        // so a box that never came fails the checks at the end.
        if (box == nullptr) return;
        // With an available area that starts at 0,0 this puts the box at -80,-60, with its top
        // left corner outside the screen.
        box->move(area.topLeft() - QPoint(80, 60));
        // Checked below, whether or not it came back in time.
        (void)QTest::qWaitFor(
            [&] {
                // Frame geometry includes the title bar, so the whole box has to be reachable.
                // Only its centre must lie over the dialog, because the box may be larger than the
                // dialog.
                return area.contains(box->frameGeometry()) &&
                       dialog.contains(box->frameGeometry().center());
            },
            2000);
        // Taken before OK is pressed, as the box cannot be relied on once it has closed.
        frame = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(control<QWidget>("Command1"), Qt::LeftButton);
    const QString where = QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                              .arg(frame.x())
                              .arg(frame.y())
                              .arg(frame.width())
                              .arg(frame.height())
                              .arg(dialog.x())
                              .arg(dialog.y())
                              .arg(dialog.width())
                              .arg(dialog.height());
    QVERIFY2(area.contains(frame), qPrintable(where));
    QVERIFY2(dialog.contains(frame.center()), qPrintable(where));
}

void Form1Test::rightAnswerOpensTheEndScreens()
{
    auto* combo1 = control<QComboBox>("Combo1");
    // The list already stands on E:, so selecting row 0 alone would change nothing; going by way
    // of F: makes it a real choice.
    combo1->setCurrentIndex(1);
    combo1->setCurrentIndex(0); // chosen from the list
    // The check box is set to show that it has no say in whether the answer is accepted.
    control<QCheckBox>("Check1")->setChecked(true);
    QTest::keyClicks(control<QComboBox>("Combo2")->lineEdit(), kSharePath);
    QTest::mouseClick(control<QWidget>("Command1"), Qt::LeftButton);
    // The dialog's deletion is only posted by the click, and `form` turns null when it is
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(form.isNull());
    QTRY_VERIFY(topLevelNamed("Fine") != nullptr); // once the credits are on screen
    QWidget* credits = topLevelNamed("conclusione");
    QVERIFY(credits != nullptr);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void Form1Test::fieldsAreNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");

    QTest::newRow("drive") << "Combo1"
                           << "Label1";
    QTest::newRow("path") << "Combo2"
                          << "Label2";
}

// Screen readers take a field's name from the label that is its buddy.
void Form1Test::fieldsAreNamedByTheirLabels()
{
    QFETCH(QString, field);
    QFETCH(QString, label);

    auto* combo = form->findChild<QComboBox*>(field);
    auto* caption = form->findChild<QLabel*>(label);
    QCOMPARE(caption->buddy(), combo);
    QAccessibleInterface* fieldInterface = QAccessible::queryAccessibleInterface(combo);
    // Each relation is a pair of the related interface and the kind of relation, so `first` below
    // is the label's own interface.
    const auto labels = fieldInterface->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), caption->text());
    // The line edit inside the combo box is what takes the keyboard focus, so it needs the label's
    // name as well as the combo box.
    QAccessibleInterface* textPart = QAccessible::queryAccessibleInterface(combo->lineEdit());
    QCOMPARE(textPart->text(QAccessible::Name), caption->text());
}

void Form1Test::toolkitTextsAreItalian()
{
    // The translation has to be in place before the menu is created, because the action texts are
    // looked up at that moment.
    QVERIFY2(speakItalianInToolkitTexts(), "Qt's qtbase_it translation is missing");
    // createStandardContextMenu() hands the menu over to the caller, so the unique_ptr has to
    // delete it.
    std::unique_ptr<QMenu> menu(
        control<QComboBox>("Combo2")->lineEdit()->createStandardContextMenu());
    QStringList texts;
    // An action's text may carry its shortcut after a tab: "&Copia\tCtrl+C" is cut to "&Copia".
    // Separators are left out because they have no text to compare.
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().split('\t').first();
    QCOMPARE(texts, QStringList({"Ann&ulla", "&Rifai", "&Taglia", "&Copia", "&Incolla", "Elimina",
                                 "Seleziona tutto"}));
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"

#include "form1.h"

#include "app_icon.h"
#include "fine.h"
#include "scenario_text.h"
#include "twips.h"
#include "window_placement.h"

#include <grix/scenario.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kErrorTitle = QStringLiteral("Rete di Windows");
const QString kErrorText = QStringLiteral(
    "Errore durante la connessione\r\ndi E:\r\n\r\nOperazione di accesso non eseguita");
const QString kResetDrive = QStringLiteral("E:");

// Both fields take exactly what is typed: no completion, nothing added to the list.
// Screen readers find a field's caption through its label's buddy; the text part inside the
// field, where the focus goes, gets the caption as its own name.
QComboBox* answerField(QWidget* parent, const char* name, const QRect& place, QLabel* caption)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setGeometry(place);
    caption->setBuddy(combo);
    combo->lineEdit()->setAccessibleName(caption->text());
    return combo;
}

QLabel* fieldLabel(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

// autoDefault on a plain window: Enter presses the focused button and no other.
QPushButton* dialogButton(QWidget* parent, const char* name, const QString& caption,
                          const QRect& place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);
    button->setGeometry(place);
    return button;
}

} // namespace

Form1::Form1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Connetti unità a rete"));
    setWindowIcon(appIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(6270), twipsToPixels(1875));

    Label1 = fieldLabel(this, "Label1", QStringLiteral("Unità:"), twipsRect(480, 120, 615, 255));
    Combo1 = answerField(this, "Combo1", twipsRect(1320, 120, 3375, 315), Label1);
    Command1 =
        dialogButton(this, "Command1", QStringLiteral("OK"), twipsRect(5040, 120, 1095, 375));
    Label2 =
        fieldLabel(this, "Label2", QStringLiteral("Percorso:"), twipsRect(120, 600, 1095, 855));
    Combo2 = answerField(this, "Combo2", twipsRect(1320, 600, 3375, 315), Label2);
    Command2 =
        dialogButton(this, "Command2", QStringLiteral("Annulla"), twipsRect(5040, 600, 1095, 375));
    Check1 = new QCheckBox(QStringLiteral("Riconnetti all'avvio"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twipsRect(1320, 1080, 2295, 255));

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Check1);
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    Form_Load();
}

void Form1::Form_Load()
{
    Combo1->addItems({"E:", "F:", "G:", "I:", "J:", "K:", "L:", "M:", "N:", "O:", "P:",
                      "Q:", "R:", "S:", "T:", "U:", "V:", "W:", "X:", "Y:", "Z:"});
    Combo1->setEditText(kResetDrive);
}

void Form1::Command1_Click()
{
    // A press queued behind the right answer reaches the dialog after it closed.
    if (!isVisible()) return;
    if (Combo1->currentText() == scenarioText(grix::TargetDrive) &&
        Combo2->currentText() == scenarioText(grix::SharePath)) {
        (new Fine)->makeVisible();
        close();
        return;
    }
    // The list's current row too, or Down would go on from the learner's last choice.
    Combo1->setCurrentIndex(Combo1->findText(kResetDrive));
    Combo1->setEditText(kResetDrive);
    Combo2->setEditText(QString());
    QMessageBox box(QMessageBox::Critical, kErrorTitle, kErrorText, QMessageBox::Ok, this);
    keepWithinAvailableArea(&box);
    box.exec();
    // Without a window manager nobody else gives the keyboard back to the dialog.
    activateWindow();
}

void Form1::Command2_Click()
{
    close();
}

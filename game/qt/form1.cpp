#include "form1.h"

#include "described_window.h"
#include "fine.h"
#include "window_placement.h"

#include <form1_description.h>

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

namespace described = grix::ui::form1;

// The list's current row too, or Down would go on from the learner's last choice.
void setDrive(QComboBox* field, std::string_view drive)
{
    field->setCurrentIndex(field->findText(qtText(drive)));
    field->setEditText(qtText(drive));
}

// The error picture a box of the style shows. Qt 6.8 keeps a scaled copy of every new box's
// icon in its pixmap cache, so the dialog makes it once and gives it to each box.
QPixmap criticalIcon(const QWidget* box)
{
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    return box->style()
        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, box)
        .pixmap(QSize(size, size), box->devicePixelRatio());
}

} // namespace

Form1::Form1()
{
    buildWindow(this, described::kWindow);
    Combo1 = controlWidget<QComboBox>(this, described::kDriveField);
    Combo2 = controlWidget<QComboBox>(this, described::kPathField);
    connect(controlWidget<QPushButton>(this, described::kOkButton), &QPushButton::clicked, this,
            &Form1::Command1_Click);
    connect(controlWidget<QPushButton>(this, described::kCancelButton), &QPushButton::clicked, this,
            &Form1::Command2_Click);
    Form_Load();
}

void Form1::Form_Load()
{
    for (std::string_view drive : described::kDrives)
        Combo1->addItem(qtText(drive));
    setDrive(Combo1, grix::ui::control(described::kWindow, described::kDriveField).text);
}

void Form1::Command1_Click()
{
    // A press queued behind the right answer reaches the dialog after it closed.
    if (!isVisible()) return;
    if (described::isRightAnswer(Combo1->currentText().toStdString(),
                                 Combo2->currentText().toStdString())) {
        (new Fine)->makeVisible();
        close();
        return;
    }
    setDrive(Combo1, described::kResetDrive);
    Combo2->setEditText(qtText(described::kResetPath));
    QMessageBox box(QMessageBox::NoIcon, qtText(described::kErrorTitle),
                    qtText(described::kErrorText), QMessageBox::Ok, this);
    if (errorIcon.isNull()) errorIcon = criticalIcon(&box);
    box.setIconPixmap(errorIcon);
    keepOverOwnerOnScreen(&box);
    box.exec();
    // Without a window manager nobody else gives the keyboard back to the dialog.
    activateWindow();
}

void Form1::Command2_Click()
{
    close();
}

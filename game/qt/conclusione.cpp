/*
 * Builds the credits window from its description and connects its close button. takeTheKeyboard()
 * lets another screen hand over the focus when it closes.
 */
#include "conclusione.h"

#include "described_window.h"
#include "window_placement.h"

#include <conclusione_description.h>

#include <QPushButton>

Conclusione::Conclusione()
{
    buildWindow(this, grix::ui::conclusione::kWindow);
    Command1 = controlWidget<QPushButton>(this, grix::ui::kCloseButton);
    connect(Command1, &QPushButton::clicked, this, &Conclusione::Command1_Click);
}

void Conclusione::takeTheKeyboard()
{
    Command1->setFocus();
    bringForward(this);
}

void Conclusione::Command1_Click()
{
    close();
}

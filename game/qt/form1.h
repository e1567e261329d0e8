#pragma once

#include <QPixmap>
#include <QWidget>

class QComboBox;

// The "connect a network drive" dialog: the learner's last answer of the lesson.
class Form1 : public QWidget {
    Q_OBJECT

public:
    Form1();

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QComboBox* Combo1;
    QComboBox* Combo2;
    QPixmap errorIcon;
};

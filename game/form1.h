#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The "connect a network drive" dialog: the learner's last answer of the lesson.
class Form1 : public QWidget {
    Q_OBJECT

public:
    Form1();

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();

    QLabel* Label1;
    QComboBox* Combo1;
    QPushButton* Command1;
    QLabel* Label2;
    QComboBox* Combo2;
    QPushButton* Command2;
    QCheckBox* Check1;
};

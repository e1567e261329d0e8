#pragma once

#include <QWidget>

class QPushButton;

// The credits screen: it waits beneath the end screen, and its CHIUDI ends the lesson.
class Conclusione : public QWidget {
    Q_OBJECT

public:
    Conclusione();

    // Comes to the front with the keyboard on CHIUDI, for a learner without a mouse.
    void takeTheKeyboard();

private:
    void Command1_Click();

    QPushButton* Command1;
};

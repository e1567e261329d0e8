#pragma once

#include <QWidget>

class QPushButton;

// The credits screen: it waits beneath the end screen, and its CHIUDI ends the lesson.
class Conclusione : public QWidget {
    Q_OBJECT

public:
    Conclusione();

private:
    void Command1_Click();

    QPushButton* Command1;
};

#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class Conclusione;
class QLabel;
class QPushButton;
class QTimer;

// The end screen: congratulations above the credits, and a looping line of messages.
class Fine : public QWidget {
    Q_OBJECT

public:
    // Shows the credits screen first, so that this screen, once shown, lies above it.
    Fine();

    // Shows the end screen above every other window of the program, once the credits
    // beneath it are on screen.
    void makeVisible();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct CycleStep {
        QString timer;
        int intervalMs;
        QString text;
        QString next;
    };
    static std::vector<CycleStep> messageCycle();

    void Form_Load();
    void Command1_Click();
    // Every timer of the cycle shares this handler; `step` is its row.
    void Timer_Timer(std::size_t step);

    QPointer<Conclusione> credits;
    std::vector<CycleStep> cycle;
    std::vector<QTimer*> timers;
    QElapsedTimer cycleClock;
    qint64 dueMs = 0; // when the running timer is due, on cycleClock
    QPushButton* Command1;
    QLabel* frase;
};

#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <vector>

class Conclusione;
class QLabel;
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
    void Form_Load();
    void Command1_Click();
    // Every timer of the message cycle shares this handler; `row` is its row.
    void Timer_Timer(std::size_t row);

    QPointer<Conclusione> credits;
    std::vector<QTimer*> timers; // one per row of the cycle
    QElapsedTimer cycleClock;
    qint64 dueMs = 0; // when the running timer is due, on cycleClock
    QLabel* frase;
};

// Opens the end screen as the dialog does and prints, for every change of its message over
// the first two passes of the cycle, when the new text was set and when it was painted,
// against the time line counted from the screen's creation.

#include "fine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Times of the changes from the creation of the end screen: start at 3.5 s, then every
// 2.5 s up to Timer11 at 31 s, Timer12 3.5 s later, and the same again from Timer1 on.
std::vector<double> expectedChangesMs()
{
    std::vector<double> times{3500};
    for (int pass = 0; pass < 2; ++pass) {
        for (int step = 0; step < 11; ++step)
            times.push_back(times.back() + 2500);
        times.push_back(times.back() + 3500);
    }
    return times;
}

// Records the first paint of the label after each change of its text.
class PaintWatch : public QObject {
public:
    PaintWatch(const QElapsedTimer& clock, std::vector<double>& painted)
        : clock(clock), painted(painted)
    {
    }
    bool waiting = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (waiting && event->type() == QEvent::Paint) {
            painted.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            waiting = false;
        }
        return false;
    }

private:
    const QElapsedTimer& clock;
    std::vector<double>& painted;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::vector<double> expected = expectedChangesMs();
    std::vector<double> set;
    std::vector<double> painted;
    QElapsedTimer clock;
    PaintWatch watch(clock, painted);

    clock.start();
    auto* fine = new Fine;
    fine->makeVisible();
    auto* frase = fine->findChild<QLabel*>("frase");
    frase->installEventFilter(&watch);
    for (QTimer* timer : fine->findChildren<QTimer*>()) {
        // Connected after the screen's own handler: runs right after the text is set.
        QObject::connect(timer, &QTimer::timeout, [&] {
            set.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            watch.waiting = true;
            if (set.size() == expected.size()) QTimer::singleShot(200, &app, &QApplication::quit);
        });
    }
    app.exec();

    double worstSet = 0;
    double worstPainted = 0;
    // The step error is this change's own lateness: its time since the previous change
    // against its interval.
    std::printf("change  expected_ms  set_error_ms  painted_error_ms  step_error_ms\n");
    for (std::size_t i = 0; i < expected.size() && i < set.size(); ++i) {
        const double setError = set[i] - expected[i];
        const double paintedError = i < painted.size() ? painted[i] - expected[i] : NAN;
        const double stepError = i == 0 ? setError : setError - (set[i - 1] - expected[i - 1]);
        worstSet = std::max(worstSet, std::fabs(setError));
        worstPainted = std::max(worstPainted, std::fabs(paintedError));
        std::printf("%6zu  %11.0f  %12.2f  %16.2f  %13.2f\n", i + 1, expected[i], setError,
                    paintedError, stepError);
    }
    std::printf("worst: set %.2f ms, painted %.2f ms over %zu changes\n", worstSet, worstPainted,
                set.size());
    return set.size() == expected.size() ? 0 : 1;
}

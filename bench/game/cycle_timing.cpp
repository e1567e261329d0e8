// Opens the end screen as the dialog does and prints, for every change of its message over
// the first two passes of the cycle, when the new text was set and when it was painted,
// against the time line counted from the screen's creation.

#include "fine.h"

#include <fine_description.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The changes' times on the description's time line, over the first two passes.
std::vector<double> expectedChangesMs()
{
    namespace fine = grix::ui::fine;
    std::vector<double> times;
    for (fine::CycleChange change = fine::firstChange(); times.size() < 1 + 2 * 12;
         change = fine::nextChange(change, change.dueMs)) {
        times.push_back(static_cast<double>(change.dueMs));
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

// Opens the end screen as the dialog does and prints, for every change of its message over
// the first two passes of the cycle, when the new text was set and when it was painted,
// against the time line counted from the screen's creation.

#include "cycle_report.h"
#include "fine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <vector>

namespace {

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

    return reportChanges(expected, set, painted);
}

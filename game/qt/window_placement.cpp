#include "window_placement.h"

#include "x11_desktop.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// weston's X window manager was seen to drop the state of a window it had just mapped; a
// desktop that keeps refusing is not asked forever.
constexpr int kMaximizeRequests = 3;
constexpr int kLongestMapWaitMs = 1000;

void askMaximized(QWidget* window)
{
    window->showMaximized();
    // Without a window manager "maximized" is only a word: the window keeps its own size.
    // Giving the size before the state was seen to push windows off screen under weston.
    if (!windowManagerRunning()) window->setGeometry(window->screen()->availableGeometry());
}

class MaximizedKeeper : public QObject {
public:
    explicit MaximizedKeeper(QWidget* window) : QObject(window), window(window)
    {
        window->installEventFilter(this);
    }

    // Once the window has a native window.
    void watchMapping() { window->windowHandle()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        constexpr Qt::WindowStates kept =
            Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
        if (watched == window && event->type() == QEvent::WindowStateChange &&
            !(window->windowState() & kept) && requestsLeft > 0) {
            --requestsLeft;
            QTimer::singleShot(0, window, [this] { askMaximized(window); });
        } else if (watched != window && event->type() == QEvent::Expose && !mapped &&
                   window->windowHandle()->isExposed()) {
            mapped = true;
            // weston's X window manager at times maps a window at its own size and says
            // nothing, so Qt still believes it maximized and would not ask again.
            if (window->geometry() != window->screen()->availableGeometry())
                requestMaximized(window);
        }
        return false;
    }

private:
    QWidget* window;
    int requestsLeft = kMaximizeRequests;
    bool mapped = false;
};

class MappedWatch : public QObject {
public:
    MappedWatch(QWindow* below, QObject* context, std::function<void()> show)
        : QObject(context), below(below), show(std::move(show))
    {
        below->installEventFilter(this);
        connect(below, &QObject::destroyed, this, &MappedWatch::fire);
        QTimer::singleShot(kLongestMapWaitMs, this, &MappedWatch::fire);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && below->isExposed()) fire();
        return false;
    }

private:
    void fire()
    {
        if (fired) return;
        fired = true;
        deleteLater();
        show();
    }

    QWindow* below;
    std::function<void()> show;
    bool fired = false;
};

// Waits for the window manager to have placed and framed the box, then corrects what it
// placed badly. Moving the box before that would tell some managers (xfwm4, marco) that
// the program chose the place, and they would keep it there.
class BoxPlacementKeeper : public QObject {
public:
    explicit BoxPlacementKeeper(QWidget* box) : QObject(box), box(box)
    {
        settled.setSingleShot(true);
        settled.setInterval(kSettleMs);
        connect(&settled, &QTimer::timeout, this, &BoxPlacementKeeper::correct);
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box) {
            if (event->type() == QEvent::Show) box->windowHandle()->installEventFilter(this);
            return false;
        }
        // Managers map the box, then may reparent or move it: the place counts once they
        // have been quiet for a moment.
        if (!done && (event->type() == QEvent::Expose || event->type() == QEvent::Move) &&
            box->windowHandle()->isExposed())
            settled.start();
        return false;
    }

private:
    static constexpr int kSettleMs = 60;
    // A manager that keeps refusing (weston places every window itself) is not asked forever.
    static constexpr int kCorrections = 3;

    void correct()
    {
        const std::optional<QRect> frame = placedFrame(box);
        if (!frame) return;
        QWidget* owner = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
        const QRect ownerFrame = owner != nullptr ? placedFrame(owner).value_or(*frame) : *frame;
        const QPoint place = placeOverOwner(*frame, ownerFrame, box->screen()->availableGeometry());
        if (place == frame->topLeft() || correctionsLeft == 0) {
            done = true;
            return;
        }
        --correctionsLeft;
        box->windowHandle()->setFramePosition(place);
    }

    QWidget* box;
    QTimer settled;
    int correctionsLeft = kCorrections;
    bool done = false;
};

} // namespace

void showFillingTheScreen(QWidget* window)
{
    auto* keeper = new MaximizedKeeper(window);
    askMaximized(window);
    keeper->watchMapping();
}

void afterMapped(QWidget* below, QObject* context, std::function<void()> show)
{
    QWindow* handle = below != nullptr ? below->windowHandle() : nullptr;
    if (handle == nullptr || handle->isExposed()) {
        show();
        return;
    }
    new MappedWatch(handle, context, std::move(show));
}

void bringForward(QWidget* window)
{
    window->raise();
    window->activateWindow();
}

QPoint placeOverOwner(const QRect& frame, const QRect& owner, const QRect& area)
{
    QPoint place = frame.topLeft();
    if (!owner.contains(frame.center())) place = owner.center() - frame.center() + frame.topLeft();
    // The top left corner wins where the box is larger than the area.
    return {std::max(area.left(), std::min(place.x(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(place.y(), area.bottom() + 1 - frame.height()))};
}

void keepOverOwnerOnScreen(QWidget* box)
{
    new BoxPlacementKeeper(box);
}

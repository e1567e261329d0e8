#include "window_placement.h"

#include "x11_desktop.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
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

class AvailableAreaKeeper : public QObject {
public:
    explicit AvailableAreaKeeper(QWidget* window) : QObject(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Move) return false;
        auto* window = static_cast<QWidget*>(watched);
        const QRect area = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        // The top left corner wins where the window is larger than the area.
        const QPoint inside(
            std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
        if (inside != frame.topLeft()) window->move(inside);
        return false;
    }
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

void keepWithinAvailableArea(QWidget* window)
{
    window->installEventFilter(new AvailableAreaKeeper(window));
}

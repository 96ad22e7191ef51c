#include "platform/shell/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "util/handler_guard.h"

namespace platform {
namespace {

QRect desktopRect() {
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
    return all;
}

void moveToScreenCentre(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize outer = window->frameGeometry().size();
    window->move((screen->size().width() - outer.width()) / 2,
                 (screen->size().height() - outer.height()) / 2);
}

void moveToDesktopCentre(QWidget* window) {
    const QRect desk = desktopRect();
    const QSize outer = window->frameGeometry().size();
    const int left = std::max(desk.left(), desk.width() / 2 + desk.left() - outer.width() / 2);
    const int top = std::max(desk.top(), desk.height() / 2 + desk.top() - outer.height() / 2);
    window->move(left, top);
}

using Placement = void (*)(QWidget*);

// Places the window again once the window manager has framed it: only then
// is its outer size known. On a busy machine the frame may be known only
// after the window first appears, so for a short while every time the
// window shows up or moves, it is placed again if its outer size is not the
// one it was last placed by. A move by the user leaves the outer size alone
// and is never undone.
class PlaceAgainWhenFramed : public QObject {
public:
    PlaceAgainWhenFramed(QWidget* window, Placement place)
        : QObject(window), window_(window), place_(place), placedBy_(window->frameGeometry().size()) {
        window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(kWatchMs, this, util::guarded([this] { deleteLater(); }));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool shownOrMoved = (event->type() == QEvent::Expose && window_->windowHandle()->isExposed()) ||
                                  event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (shownOrMoved && window_->frameGeometry().size() != placedBy_) {
            // Placed after this event has been dealt with, when the toolkit
            // has taken in the frame the event came with.
            QTimer::singleShot(0, this, util::guarded([this] {
                placedBy_ = window_->frameGeometry().size();
                place_(window_);
            }));
        }
        return false;
    }

private:
    static constexpr int kWatchMs = 3000;
    QWidget* window_;
    Placement place_;
    QSize placedBy_;
};

// Places the window now and, when the window manager has not framed it yet,
// once more when the frame has changed its outer size.
void placeByOuterSize(QWidget* window, Placement place) {
    place(window);
    const bool framed = window->frameGeometry().size() != window->size();
    if (!framed && window->windowHandle()) new PlaceAgainWhenFramed(window, place);
}

}  // namespace

void centreOnDesktop(QWidget* window) {
    placeByOuterSize(window, moveToDesktopCentre);
}

void centreOnPrimaryScreen(QWidget* window) {
    placeByOuterSize(window, moveToScreenCentre);
}

}  // namespace platform

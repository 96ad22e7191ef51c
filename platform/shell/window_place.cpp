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

// Places the window again when it first appears on the screen: only then has
// the window manager framed it, and only then is its outer size known.
class PlaceAgainWhenExposed : public QObject {
public:
    PlaceAgainWhenExposed(QWidget* window, Placement place)
        : QObject(window), window_(window), place_(place) {
        window->windowHandle()->installEventFilter(this);
        QTimer::singleShot(2000, this, util::guarded([this] { deleteLater(); }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            util::runGuarded([this] { place_(window_); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    Placement place_;
};

// Places the window now and, when the window manager has not framed it yet,
// once more when the frame has changed its outer size.
void placeByOuterSize(QWidget* window, Placement place) {
    place(window);
    const bool framed = window->frameGeometry().size() != window->size();
    if (!framed && window->windowHandle()) new PlaceAgainWhenExposed(window, place);
}

}  // namespace

void centreOnDesktop(QWidget* window) {
    placeByOuterSize(window, moveToDesktopCentre);
}

void centreOnPrimaryScreen(QWidget* window) {
    placeByOuterSize(window, moveToScreenCentre);
}

}  // namespace platform

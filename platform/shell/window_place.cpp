#include "platform/shell/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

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

// Centres the window again when the window manager's frame has changed its outer size.
class RecentreWhenFramed : public QObject {
public:
    RecentreWhenFramed(QWidget* window, Placement place)
        : QObject(window), window_(window), place_(place) {
        window->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Show) &&
            window_->frameGeometry().size() != window_->size()) {
            window_->removeEventFilter(this);
            place_(window_);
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
    if (window->frameGeometry().size() == window->size()) new RecentreWhenFramed(window, place);
}

}  // namespace

void centreOnDesktop(QWidget* window) {
    placeByOuterSize(window, moveToDesktopCentre);
}

void centreOnPrimaryScreen(QWidget* window) {
    placeByOuterSize(window, moveToScreenCentre);
}

}  // namespace platform

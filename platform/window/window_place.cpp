#include "platform/window/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/window/frame_extents.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// How long a first showing waits for the window manager to state the frame
// it will give the window. A window manager that takes longer gets the
// window placed again when it has framed it.
constexpr int kFrameWaitMs = 100;

QRect desktopRect() {
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
    return all;
}

// Each gives the outer top-left corner for a window of the given outer size.
using Placement = QPoint (*)(QSize outer);

QPoint primaryScreenCentre(QSize outer) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {(screen->size().width() - outer.width()) / 2,
            (screen->size().height() - outer.height()) / 2};
}

QPoint desktopCentre(QSize outer) {
    const QRect desk = desktopRect();
    return {std::max(desk.left(), desk.width() / 2 + desk.left() - outer.width() / 2),
            std::max(desk.top(), desk.height() / 2 + desk.top() - outer.height() / 2)};
}

// Places the window by the frame the window manager states, or else by the
// toolkit's idea of its outer size.
void place(QWidget* window, Placement placement, int frameWaitMs) {
    auto frame = windowManagerFrame(window, frameWaitMs);
    // No frame at all, stated for a window not on the screen yet, may be a
    // guess (openbox states one for a window shown anew, then frames it):
    // the toolkit's figure, kept from the last showing, goes first, and the
    // window is placed again once it appears.
    if (frame && frame->isNull() && !window->windowHandle()->isExposed()) frame.reset();
    if (frame) {
        const QPoint corner = placement(window->size().grownBy(*frame));
        // The inner rectangle, so the toolkit's own idea of the frame, which
        // may lag behind, plays no part.
        window->setGeometry(QRect(corner + QPoint(frame->left(), frame->top()), window->size()));
        return;
    }
    window->move(placement(window->frameGeometry().size()));
}

// Places the window again when it first appears on the screen: only then has
// the window manager surely framed it, however late it came to it.
class PlaceAgainWhenExposed : public QObject {
public:
    static constexpr const char* kName = "placeAgainWhenExposed";

    PlaceAgainWhenExposed(QWidget* window, Placement placement)
        : QObject(window), window_(window), placement_(placement) {
        setObjectName(kName);
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool exposed =
            event->type() == QEvent::Expose && window_->windowHandle()->isExposed();
        if (exposed || event->type() == QEvent::Hide) {
            watched->removeEventFilter(this);
            if (exposed) util::runGuarded([this] { place(window_, placement_, 0); });
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    Placement placement_;
};

void placeByOuterSize(QWidget* window, Placement placement) {
    place(window, placement, kFrameWaitMs);
    QWindow* handle = window->windowHandle();
    if (handle && !handle->isExposed() &&
        !window->findChild<QObject*>(PlaceAgainWhenExposed::kName, Qt::FindDirectChildrenOnly))
        new PlaceAgainWhenExposed(window, placement);
}

}  // namespace

void centreOnDesktop(QWidget* window) {
    placeByOuterSize(window, desktopCentre);
}

void centreOnPrimaryScreen(QWidget* window) {
    placeByOuterSize(window, primaryScreenCentre);
}

}  // namespace platform

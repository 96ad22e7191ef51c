#include "platform/window/secondary_window.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "platform/window/task_bar.h"
#include "platform/window/window_place.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// Watches the window's show events; a child of the window, so it goes with it.
class SecondaryWindowShowing : public QObject {
public:
    SecondaryWindowShowing(QWidget* window, QWidget* owner)
        : QObject(window), window_(window), owner_(owner) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Show) return false;
        if (neverShown_) {
            neverShown_ = false;
            util::runGuarded([this] { centreOnDesktop(window_); });
        }
        // A show by the window system (after a minimise) is no new showing.
        if (!event->spontaneous()) {
            own();
            keepOffTaskBar(window_);
        }
        return false;
    }

private:
    // The show event comes before the window system shows the window, which
    // takes its owner from the transient parent then. Stated at every
    // showing: a close lets the native window go, and the owner's may have
    // been made anew since.
    void own() {
        owner_->winId();  // the owner's native window, made now if it has none yet
        window_->windowHandle()->setTransientParent(owner_->windowHandle());
    }

    QWidget* window_;
    QWidget* owner_;
    bool neverShown_ = true;
};

}  // namespace

void makeSecondaryWindow(QWidget* window, QWidget* owner) {
    // A dialog by type, with the buttons it had: X11 names a window's owner
    // (WM_TRANSIENT_FOR) for dialogs only. On Windows the type changes nothing.
    window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog |
                           Qt::CustomizeWindowHint);
    new SecondaryWindowShowing(window, owner);
}

}  // namespace platform

#include "platform/window/secondary_window.h"

#include <QEvent>
#include <QWidget>

#include "platform/window/task_bar.h"
#include "platform/window/window_place.h"
#include "util/handler_guard.h"

namespace platform {
namespace {

// Watches the window's show events; a child of the window, so it goes with it.
class SecondaryWindowShowing : public QObject {
public:
    explicit SecondaryWindowShowing(QWidget* window) : QObject(window), window_(window) {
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
        if (!event->spontaneous()) keepOffTaskBar(window_);
        return false;
    }

private:
    QWidget* window_;
    bool neverShown_ = true;
};

}  // namespace

void makeSecondaryWindow(QWidget* window) {
    new SecondaryWindowShowing(window);
}

}  // namespace platform

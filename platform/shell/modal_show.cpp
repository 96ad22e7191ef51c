#include "platform/shell/modal_show.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "util/app_error.h"

namespace platform {
namespace {

// Ends the modal loop when the window is hidden, whatever hid it.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : loop_(loop) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_->quit();
        return false;
    }

private:
    QEventLoop* loop_;
};

}  // namespace

void showModal(QWidget* window) {
    if (window->isVisible()) throw util::AppError("Cannot make a visible window modal");

    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool transient = w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip;
        if (w != window && !transient && w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled.emplace_back(w);
        }
    }

    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    window->raise();
    window->activateWindow();
    // exec() also returns when the application is asked to quit: then the
    // window closes the way the user would have closed it.
    loop.exec();
    window->removeEventFilter(&watcher);
    if (window->isVisible()) window->hide();

    for (const QPointer<QWidget>& w : disabled) {
        if (w) w->setEnabled(true);
    }
}

}  // namespace platform

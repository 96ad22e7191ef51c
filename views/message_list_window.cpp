#include "views/message_list_window.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/shell/window_look.h"
#include "platform/shell/task_bar.h"
#include "platform/shell/window_place.h"
#include "util/handler_guard.h"
#include "util/text_view.h"

namespace views {

MessageListWindow::MessageListWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName("messageListWindow");
    setWindowTitle("Messages list");
    platform::applyDialogLook(this);
    resize(400, 400);

    // Read-only, wrapped at its width, the vertical scroll bar always there.
    messagesBox_ = new util::TextView(this);
    messagesBox_->setObjectName("messagesBox");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(messagesBox_);
}

void MessageListWindow::showEvent(QShowEvent* event) {
    if (neverShown_) {
        neverShown_ = false;
        util::runGuarded([this] { platform::centreOnDesktop(this); });
    }
    if (!event->spontaneous()) platform::keepOffTaskBar(this);
    QWidget::showEvent(event);
}

}  // namespace views

/*
 * Assembles a top-level window from a text view that fills it and a find bar laid out with the
 * text, and gives the Escape handling a callback that closes the bar.
 */
#include "views/message_list_window.h"

#include <QVBoxLayout>

#include "platform/window/escape_closes.h"
#include "platform/window/window_look.h"
#include "views/find/find_bar.h"
#include "views/text_view/text_view.h"

namespace views {

MessageListWindow::MessageListWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName("messageListWindow");
    setWindowTitle("Messages list");
    platform::applyDialogLook(this);
    resize(400, 400);

    // Read-only, wrapped at its width, the vertical scroll bar always there.
    messagesBox_ = new TextView(this);
    messagesBox_->setObjectName("messagesBox");
    messagesBox_->setAccessibleName("All messages");
    messagesBox_->setAccessibleDescription("Every message block received, the oldest first");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(messagesBox_);
    // Made after the text view and the layout, since it is handed both.
    findBar_ = addFindBar(this, messagesBox_, layout);
    // The callback reads findBar_ when it is called, not here.
    platform::closeOnEscape(this, [this] { return findBar_->closeIfOpen(); });
    platform::fitToDesktopFont(this);
}

}  // namespace views

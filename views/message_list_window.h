#pragma once

#include <QWidget>

namespace util {
class TextView;
}

namespace views {

// The window with the whole text of the last changed response, oldest block
// first. Created hidden; shown modally from the tray menu.
class MessageListWindow : public QWidget {
    Q_OBJECT
public:
    MessageListWindow();

    util::TextView* messagesBox() const { return messagesBox_; }

private:
    util::TextView* messagesBox_;
};

}  // namespace views

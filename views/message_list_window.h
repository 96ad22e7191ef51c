#pragma once

#include <QWidget>

namespace views {

class TextView;

// The window with the whole text of the last changed response, oldest block
// first. Created hidden; shown modally from the tray menu.
class MessageListWindow : public QWidget {
    Q_OBJECT
public:
    MessageListWindow();

    TextView* messagesBox() const { return messagesBox_; }

private:
    TextView* messagesBox_;
};

}  // namespace views

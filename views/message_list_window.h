#pragma once

#include <QWidget>

namespace views {

class FindBar;
class TextView;

// The window with the whole text of the last changed response, oldest block
// first, with a find bar under it. Created hidden; shown modally from the
// tray menu.
class MessageListWindow : public QWidget {
    Q_OBJECT
public:
    MessageListWindow();

    TextView* messagesBox() const { return messagesBox_; }
    FindBar* findBar() const { return findBar_; }

private:
    TextView* messagesBox_;
    FindBar* findBar_;
};

}  // namespace views

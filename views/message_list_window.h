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

    // True until the window has been shown once: the first opening centres it.
    bool neverShown() const { return neverShown_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    util::TextView* messagesBox_;
    bool neverShown_ = true;
};

}  // namespace views

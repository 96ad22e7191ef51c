#pragma once

#include <QWidget>

class QMenu;

namespace app {

// The tray menu's entries in a small window of their own, for a host that
// asks for the menu without drawing one where the program may not put a
// menu at the pointer (a Wayland client places no window). The compositor
// places it; choosing an entry, Escape or leaving the window closes it.
class MenuWindow : public QWidget {
    Q_OBJECT
public:
    // The entries are the menu's actions as they are when it opens.
    explicit MenuWindow(QMenu* menu);

    void open();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();

    QMenu* menu_;
};

}  // namespace app

#pragma once

#include <QWidget>
#include <string>

#include "app/spoken_alert_text.h"

class QLabel;

namespace app {

// What screen readers say of an alert, wherever the keyboard focus is: an
// object of role notification (app/window_roles.h gives it) inside the main
// window, which becomes showing with the alert's text; its name is the
// window's. It paints nothing, takes neither the focus nor the mouse, and
// shows nothing of its own on screen.
class SpokenAlert : public QWidget {
    Q_OBJECT
public:
    explicit SpokenAlert(QWidget* window);

    // The text the next speak() says.
    void setText(const SpokenAlertText& text);
    // Said at once when the window shows, else once it does; on Windows UI
    // Automation's notification carries the same text.
    void speak();

    QLabel* linesLabel() const { return lines_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lines_;
    std::string whole_;
};

}  // namespace app

#include "app/error_box.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include "app/error_box_place.h"
#include "app/error_text.h"
#include "platform/window/modal_show.h"

namespace app {
namespace {

// Places the box when it shows, and again whenever the window it keeps clear
// of shows or moves (an alert centres it) while the box is up.
class KeepClear : public QObject {
public:
    KeepClear(QWidget* box, QWidget* keepClearOf) : box_(box), keepClearOf_(keepClearOf) {
        box_->installEventFilter(this);
        if (keepClearOf_) keepClearOf_->installEventFilter(this);
    }
    ~KeepClear() override {
        if (keepClearOf_) keepClearOf_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::Show && !event->spontaneous()) {
            place(true);
        } else if (watched == keepClearOf_ && box_->isVisible() &&
                   (event->type() == QEvent::Show || event->type() == QEvent::Move)) {
            place(false);
        }
        return false;
    }

private:
    void place(bool showing) {
        if (!keepClearOf_ || !keepClearOf_->isVisible()) return;
        const QRect keep = keepClearOf_->frameGeometry();
        const QRect screen = keepClearOf_->screen()->availableGeometry();
        // Before its first mapping the box has no frame yet: it gets one like
        // the window's, and the toolkit would centre it on the screen.
        const QSize frame = keep.size() - keepClearOf_->size();
        const QPoint frameCorner = keepClearOf_->geometry().topLeft() - keep.topLeft();
        QRect box = box_->frameGeometry();
        if (showing) {
            box.setSize(box_->size() + frame);
            box.moveCenter(screen.center());
        }
        const QPoint at = errorBoxPlace(screen, keep, box);
        // Unframed, the window is placed by its inside, which the frame then surrounds.
        if (showing) {
            box_->move(at + frameCorner);
        } else if (at != box.topLeft()) {
            box_->move(at);
        }
    }

    QWidget* box_;
    QPointer<QWidget> keepClearOf_;
};

}  // namespace

void showErrorBox(const std::string& caption, const std::string& message, QWidget* keepClearOf) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(errorBoxText(message)), QMessageBox::Ok);
    // Messages can carry text from outside (paths, server data): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setObjectName("errorBox");
    // The main window stays above other windows after an alert; the box must not open under it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Modal as the other windows are, not to the toolkit: that would block
    // the tray icon's window too, and the tray menu must open while the box is up.
    box.setWindowModality(Qt::NonModal);
    KeepClear keepClear(&box, keepClearOf);
    platform::showModal(&box);
}

}  // namespace app

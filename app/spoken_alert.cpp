#include "app/spoken_alert.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/accessibility/announce.h"

namespace app {

SpokenAlert::SpokenAlert(QWidget* window) : QWidget(window) {
    setObjectName("spokenAlert");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    lines_ = new QLabel(this);
    lines_->setObjectName("spokenAlertLines");
    lines_->setTextFormat(Qt::PlainText);
    // Screen readers read the label's text; the screen shows none of it.
    QPalette unseen = lines_->palette();
    unseen.setColor(QPalette::WindowText, Qt::transparent);
    lines_->setPalette(unseen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lines_);
    hide();
    window->installEventFilter(this);
}

void SpokenAlert::setText(const SpokenAlertText& text) {
    hide();
    setAccessibleName(QString::fromStdString(text.name));
    lines_->setText(QString::fromStdString(text.lines));
    whole_ = text.whole();
}

void SpokenAlert::speak() {
    // Readers speak a notification as it becomes showing: hidden first, so
    // that an alert while the last one still shows is spoken too.
    hide();
    show();
    platform::announce(window(), whole_);
}

bool SpokenAlert::eventFilter(QObject* watched, QEvent* event) {
    // Shown again from the tray, the window must not say the last alert
    // once more.
    if (watched == parent() && event->type() == QEvent::Hide) hide();
    return QWidget::eventFilter(watched, event);
}

}  // namespace app

#include "app/menu_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/application.h"
#include "platform/window/escape_closes.h"
#include "util/handler_guard.h"

namespace app {

MenuWindow::MenuWindow(QMenu* menu) : QWidget(nullptr, Qt::Window), menu_(menu) {
    setObjectName("menuWindow");
    setWindowTitle(QString::fromStdString(application()->title()));
    setAccessibleName("Menu");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    platform::closeOnEscape(this);
}

void MenuWindow::fill() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QAction* action : menu_->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        auto* entry = new QPushButton(action->text(), this);
        entry->setFlat(true);
#if QT_CONFIG(style_stylesheet)  // the Windows build's toolkit has no style sheets (nor Wayland)
        // Flat, as a menu's entries; the one the keys are on shows as a menu's does.
        entry->setStyleSheet(
            "QPushButton { text-align: left; padding: 3px 12px; border: none; }"
            "QPushButton:focus { background: palette(highlight); color: palette(highlighted-text); }");
#endif
        connect(entry, &QPushButton::clicked, this, util::guarded([this, action] {
            hide();
            // The handler may open a modal window: run it once this one is gone.
            QTimer::singleShot(0, action, &QAction::trigger);
        }));
        layout->addWidget(entry);
    }
    // A fixed size: tiling compositors float such a window.
    setFixedSize(layout->sizeHint().expandedTo(QSize(160, 0)));
}

void MenuWindow::open() {
    fill();
    show();
    raise();
    activateWindow();
    if (QLayoutItem* first = layout()->itemAt(0); first && first->widget()) {
        first->widget()->setFocus(Qt::PopupFocusReason);
    }
}

void MenuWindow::keyPressEvent(QKeyEvent* event) {
    // Arrows move between the entries as in a menu, round the ends.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* entry = qobject_cast<QPushButton*>(focusWidget())) {
            entry->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace app

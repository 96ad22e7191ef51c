#include "platform/window/escape_closes.h"

#include <QShortcut>
#include <QWidget>

#include "util/handler_guard.h"

namespace platform {

void closeOnEscape(QWidget* window, std::function<bool()> takenFirst) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window,
                     util::guarded([window, takenFirst = std::move(takenFirst)] {
                         if (!takenFirst || !takenFirst()) window->close();
                     }));
}

}  // namespace platform

#include "app/window_roles.h"

#include <QAccessibleWidget>

#include "app/main_window.h"
#include "app/spoken_alert.h"
#include "settings/settings_dialog.h"
#include "views/message_list_window.h"

namespace app {
namespace {

QAccessibleInterface* windowRoleFactory(const QString&, QObject* object) {
    if (qobject_cast<MainWindow*>(object) || qobject_cast<views::MessageListWindow*>(object)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (auto* dialog = qobject_cast<settings::SettingsDialog*>(object)) {
        return new QAccessibleWidget(dialog, QAccessible::Dialog);
    }
    // Screen readers speak an object of this role as it becomes showing,
    // wherever the focus is.
    if (auto* spoken = qobject_cast<SpokenAlert*>(object)) {
        return new QAccessibleWidget(spoken, QAccessible::Notification);
    }
    return nullptr;
}

}  // namespace

void installWindowRoles() {
    QAccessible::installFactory(windowRoleFactory);
}

}  // namespace app

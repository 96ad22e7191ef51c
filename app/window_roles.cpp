/*
 * Registers a factory with Qt that picks an accessible role from the object's actual type,
 * whatever class name Qt passes in.
 */
#include "app/window_roles.h"

#include <QAccessibleWidget>

#include "app/main_window.h"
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
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}

}  // namespace

void installWindowRoles() {
    QAccessible::installFactory(windowRoleFactory);
}

}  // namespace app

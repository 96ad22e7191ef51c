#include "settings/settings_window.h"

#include <QLineEdit>

#include "platform/shell/window_look.h"

Tsettingswindow* settingswindow = nullptr;

Tsettingswindow::Tsettingswindow() : QWidget(nullptr, Qt::Window) {
    settingswindow = this;
    setObjectName("settingswindow");
    setWindowTitle(QString::fromUtf8("Ρυθμίσεις"));
    platform::applyDialogLook(this);
    setFixedSize(450, 115);

    Edit1 = new QLineEdit(this);
    setsound = new QLineEdit(this);
    setseconds = new QLineEdit("10", this);
    kwd = new QLineEdit(this);
    kwd->setEchoMode(QLineEdit::Password);
}

Tsettingswindow::~Tsettingswindow() { settingswindow = nullptr; }

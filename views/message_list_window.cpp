#include "views/message_list_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/shell/window_look.h"
#include "platform/shell/window_place.h"

Tmessagelist* messagelist = nullptr;

Tmessagelist::Tmessagelist() : QWidget(nullptr, Qt::Window) {
    messagelist = this;
    setObjectName("messagelist");
    setWindowTitle("Messages list");
    platform::applyDialogLook(this);
    resize(400, 400);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

Tmessagelist::~Tmessagelist() { messagelist = nullptr; }

void Tmessagelist::showEvent(QShowEvent* event) {
    if (neverShown_) {
        neverShown_ = false;
        platform::centreOnDesktop(this);
    }
    QWidget::showEvent(event);
}

#include "settings/spin_field.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

SpinField::SpinField(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum) {
    editor_ = new QLineEdit(this);
    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    setFocusProxy(editor_);
}

QString SpinField::text() const {
    return editor_->text();
}

void SpinField::setText(const QString& text) {
    editor_->setText(text);
}

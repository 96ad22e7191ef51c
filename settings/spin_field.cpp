#include "settings/spin_field.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cstdint>

#include "settings/refresh_number.h"
#include "util/handler_guard.h"

void (*SpinField::beep)() = &QApplication::beep;

namespace {

bool isControlCharacter(char16_t c) {
    return c < 0x20 || c == 0x7f;
}

}  // namespace

SpinField::SpinField(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum) {
    // The arrows are buttons of our own, which repeat at their own pace.
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    QLineEdit* edit = editor();
    edit->setObjectName("editor");
    // One frame, the entry's, which also shows the focus: the spin box's own
    // would lie around it, in the edge's shade.
    setFrame(false);
    edit->setFrame(true);
    // Typed characters must arrive as key presses so that they can be
    // refused; an input method would hand them over as finished text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setTextMargins(0, 0, kButtonWidth, 0);
    // Keys sent to the entry itself meet the same rules as those the field
    // hands on to it.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, util::guarded([this] {
        QAccessibleValueChangeEvent changed(this, value());
        QAccessible::updateAccessibility(&changed);
    }));

    up_ = new QToolButton(this);
    down_ = new QToolButton(this);
    up_->setObjectName("up");
    down_->setObjectName("down");
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName("Increase");
    down_->setAccessibleName("Decrease");
    for (QToolButton* arrow : {up_, down_}) {
        // The arrows never hold the focus: a press hands it to the field.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setAutoRepeat(true);
        arrow->setAutoRepeatDelay(kRepeatDelayMs);
        arrow->setAutoRepeatInterval(kRepeatIntervalMs);
        connect(arrow, &QToolButton::pressed, this, util::guarded([this] { takeFocusFromArrow(); }));
    }
    connect(up_, &QToolButton::clicked, this, util::guarded([this] { stepBy(1); }));
    connect(down_, &QToolButton::clicked, this, util::guarded([this] { stepBy(-1); }));
}

QLineEdit* SpinField::editor() const {
    return lineEdit();
}

QString SpinField::text() const {
    return editor()->text();
}

void SpinField::setText(const QString& text) {
    editor()->setText(text);
}

int SpinField::value() const {
    return settings::refreshNumber(text().toStdString());
}

void SpinField::setValue(int value) {
    setText(QString::number(std::clamp(value, minimum_, maximum_)));
}

QString SpinField::stepped(int steps) const {
    // Formed in 64 bits: the number may be as large as a 32-bit integer goes.
    const std::int64_t next = std::int64_t{value()} + steps;
    return QString::number(std::clamp<std::int64_t>(next, minimum_, maximum_));
}

void SpinField::stepBy(int steps) {
    setText(stepped(steps));
}

QAbstractSpinBox::StepEnabled SpinField::stepEnabled() const {
    // An arrow is of use where it changes the text.
    StepEnabled enabled = StepNone;
    if (stepped(1) != text()) enabled |= StepUpEnabled;
    if (stepped(-1) != text()) enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State SpinField::validate(QString& input, int&) const {
    const auto number = settings::readRefreshNumber(input.toStdString());
    return number && *number >= minimum_ && *number <= maximum_ ? QValidator::Acceptable
                                                                 : QValidator::Intermediate;
}

void SpinField::fixup(QString& input) const {
    if (!leaving_) return;
    const auto number = settings::readRefreshNumber(input.toStdString());
    if (number) input = QString::number(std::clamp<std::int32_t>(*number, minimum_, maximum_));
}

bool SpinField::handleKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) {
        stepBy(key.key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    // Only the arrows step: not a page at a time.
    if (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown) return true;
    if (typedKeyIsRefused(key)) {
        beep();
        return true;
    }
    return false;
}

void SpinField::keyPressEvent(QKeyEvent* event) {
    if (handleKey(*event)) return;
    QAbstractSpinBox::keyPressEvent(event);
}

bool SpinField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor() && event->type() == QEvent::KeyPress &&
        handleKey(static_cast<const QKeyEvent&>(*event)))
        return true;
    return QAbstractSpinBox::eventFilter(watched, event);
}

bool SpinField::typedKeyIsRefused(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return true;
    // Control keys: copy, paste, cut, select all, undo and the like.
    if (key.modifiers() & Qt::ControlModifier) return false;
    const QString typed = key.text();
    // Keys that type nothing: arrows, Home, End, Shift+Insert, function keys.
    if (typed.isEmpty()) return false;
    if (typed == QLocale().decimalPoint()) return false;
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        const bool accepted = (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' ||
                              (isControlCharacter(u) && u != u'\r');
        if (!accepted) return true;
    }
    return false;
}

bool SpinField::leavesForAnotherControl(Qt::FocusReason reason) const {
    // Only a move to another control of this window counts: not the window
    // losing activation, a popup menu opening or the window closing.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    const QWidget* next = QApplication::focusWidget();
    return next && next != this && next != editor() && next->window() == window();
}

void SpinField::focusOutEvent(QFocusEvent* event) {
    // The entry runs fixup() as it loses the focus.
    leaving_ = leavesForAnotherControl(event->reason());
    QAbstractSpinBox::focusOutEvent(event);
    leaving_ = false;
}

void SpinField::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls what holds the field; it does not step the number.
    event->ignore();
}

void SpinField::resizeEvent(QResizeEvent* event) {
    QAbstractSpinBox::resizeEvent(event);
    editor()->setGeometry(rect());
    // The arrows sit at the right end, inside the field's frame.
    const int frame = editor()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, editor());
    const int left = width() - frame - kButtonWidth;
    const int inner = height() - 2 * frame;
    up_->setGeometry(left, frame, kButtonWidth, inner / 2);
    down_->setGeometry(left, frame + inner / 2, kButtonWidth, inner - inner / 2);
}

void SpinField::takeFocusFromArrow() {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
}

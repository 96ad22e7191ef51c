#include "settings/spin_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <cstdint>

#include "settings/refresh_number.h"
#include "util/handler_guard.h"

void (*SpinField::beep)() = &QApplication::beep;

namespace {

std::int32_t numberOf(const QString& text) {
    return settings::refreshNumber(text.toStdString());
}

bool isControlCharacter(char16_t c) {
    return c < 0x20 || c == 0x7f;
}

}  // namespace

SpinField::SpinField(int minimum, int maximum, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum) {
    editor_ = new QLineEdit(this);
    editor_->setObjectName("editor");
    // Typed characters must arrive as key presses so that they can be
    // refused; an input method would hand them over as finished text.
    editor_->setAttribute(Qt::WA_InputMethodEnabled, false);
    editor_->setTextMargins(0, 0, kButtonWidth, 0);
    editor_->installEventFilter(this);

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

    setFocusProxy(editor_);
}

QString SpinField::text() const {
    return editor_->text();
}

void SpinField::setText(const QString& text) {
    editor_->setText(text);
}

void SpinField::stepBy(int step) {
    // Formed in 64 bits: the number may be as large as a 32-bit integer goes.
    const std::int64_t next = std::int64_t{numberOf(text())} + step;
    setText(QString::number(std::clamp<std::int64_t>(next, minimum_, maximum_)));
}

void SpinField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    editor_->setGeometry(rect());
    // The arrows sit at the right end, inside the field's frame.
    const int frame = editor_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, editor_);
    const int left = width() - frame - kButtonWidth;
    const int inner = height() - 2 * frame;
    up_->setGeometry(left, frame, kButtonWidth, inner / 2);
    down_->setGeometry(left, frame + inner / 2, kButtonWidth, inner - inner / 2);
}

bool SpinField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_) return QWidget::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down) {
            stepBy(key.key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        if (typedKeyIsRefused(key)) {
            beep();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        bringIntoRangeOnLeaving(static_cast<QFocusEvent*>(event)->reason());
    }
    return false;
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

void SpinField::bringIntoRangeOnLeaving(Qt::FocusReason reason) {
    // Only a move to another control of this window counts: not the window
    // losing activation, a popup menu opening or the window closing.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == editor_ || next->window() != window()) return;

    const std::int32_t number = numberOf(text());
    const std::int32_t inRange = std::clamp<std::int32_t>(number, minimum_, maximum_);
    if (inRange != number) setText(QString::number(inRange));
}

void SpinField::takeFocusFromArrow() {
    if (!editor_->hasFocus()) editor_->setFocus(Qt::MouseFocusReason);
}

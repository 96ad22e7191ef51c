#include "platform/window/focus_frame_style.h"

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include "platform/window/focus_frame_colour.h"

namespace platform {
namespace {

constexpr int kFrameWidth = 2;
// How much darker than the window the style draws the edges of controls,
// and how much lighter than the button colour the light line inside a
// button's face (measured on the toolkit's styles, dark themes included).
constexpr int kEdgeShade = 140;
constexpr int kFaceShade = 190;

Rgb rgbOf(const QColor& c) {
    return {c.red(), c.green(), c.blue()};
}

// The style draws the control as it looks without focus: its own focus
// marks would show beside ours. The caller's option is put back as it was.
class WithoutFocus {
public:
    explicit WithoutFocus(const QStyleOption* option)
        : option_(const_cast<QStyleOption*>(option)), saved_(option->state) {
        option_->state &= ~QStyle::State_HasFocus;
    }
    ~WithoutFocus() { option_->state = saved_; }
    WithoutFocus(const WithoutFocus&) = delete;
    WithoutFocus& operator=(const WithoutFocus&) = delete;

private:
    QStyleOption* option_;
    QStyle::State saved_;
};

bool hasFocus(const QStyleOption* option) {
    return option->state & QStyle::State_HasFocus;
}

// Buttons and the like show focus only once the keyboard has moved it, as
// the toolkit's styles do: a click leaves no frame behind.
bool showsKeyboardFocus(const QStyleOption* option) {
    return hasFocus(option) && (option->state & QStyle::State_KeyboardFocusChange);
}

bool framedEntry(const QStyleOption* option) {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    return frame && frame->lineWidth > 0;
}

}  // namespace

FocusFrameStyle::FocusFrameStyle() = default;

void drawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette) {
    // The frame lies over the control's face, its edge line and the window
    // around it: the face and the edge in the shades the style gives them.
    const QColor window = palette.color(QPalette::Window);
    const QColor button = palette.color(QPalette::Button);
    const Rgb colour = focusFrameColour(
        rgbOf(palette.color(QPalette::Highlight)), rgbOf(palette.color(QPalette::WindowText)),
        {rgbOf(window), rgbOf(window.darker(kEdgeShade)), rgbOf(palette.color(QPalette::Base)),
         rgbOf(button), rgbOf(button.lighter(kFaceShade))});
    const QColor fill(colour.red, colour.green, colour.blue);
    const int w = kFrameWidth;
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), w), fill);
    painter->fillRect(QRect(rect.left(), rect.bottom() + 1 - w, rect.width(), w), fill);
    painter->fillRect(QRect(rect.left(), rect.top() + w, w, rect.height() - 2 * w), fill);
    painter->fillRect(QRect(rect.right() + 1 - w, rect.top() + w, w, rect.height() - 2 * w), fill);
}

int FocusFrameStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    // What a field holds inside its frame (a spin field's arrows) leaves the
    // focus frame in view.
    if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget))
        return std::max(value, kFrameWidth);
    return value;
}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    switch (element) {
    case PE_FrameFocusRect:
        if (option->state & State_KeyboardFocusChange)
            drawFocusFrame(painter, option->rect, option->palette);
        return;
    case PE_PanelLineEdit:
        if (hasFocus(option) && framedEntry(option)) {
            {
                const WithoutFocus plain(option);
                QProxyStyle::drawPrimitive(element, option, painter, widget);
            }
            drawFocusFrame(painter, option->rect, option->palette);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == CE_PushButton && hasFocus(option)) {
        const bool framed = showsKeyboardFocus(option);
        {
            const WithoutFocus plain(option);
            QProxyStyle::drawControl(element, option, painter, widget);
        }
        if (framed) drawFocusFrame(painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
    const bool entry = control == CC_SpinBox || control == CC_ComboBox;
    if ((entry || control == CC_ToolButton) && hasFocus(option)) {
        const bool framed = entry || showsKeyboardFocus(option);
        {
            const WithoutFocus plain(option);
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        }
        if (framed) drawFocusFrame(painter, option->rect, option->palette);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void useFocusFrames() {
    QApplication::setStyle(new FocusFrameStyle);
}

}  // namespace platform

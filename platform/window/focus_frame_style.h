#pragma once

#include <QProxyStyle>

class QPainter;
class QPalette;
class QRect;

namespace platform {

// The desktop's style, with one focus frame of the program's own on every
// control in place of the style's focus marks, which many themes draw too
// faint to find: solid, 2 pixels wide, inside the control's edge, in a
// colour of the palette that stands out from the control and its window
// (focusFrameColour). It shows where the style shows focus: on entry fields
// whenever they have it, on other controls once the keyboard moved it.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    FocusFrameStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

// The frame itself, inside `rect`, coloured from `palette`.
void drawFocusFrame(QPainter* painter, const QRect& rect, const QPalette& palette);

// Puts FocusFrameStyle over the application's style.
void useFocusFrames();

}  // namespace platform

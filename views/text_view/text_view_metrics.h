#pragma once

// What the text view's files share of its measures.

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>

namespace views::text_view_metrics {

// The space around the text, as a plain text box leaves it.
constexpr int kMargin = 4;

inline qreal lineHeightOf(const QFont& font, QPaintDevice* device) {
    return QFontMetricsF(font, device).height();
}

}  // namespace views::text_view_metrics

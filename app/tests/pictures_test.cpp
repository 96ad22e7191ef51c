#include "app/pictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "app/tests/contrast.h"

namespace {

// The picture as a panel of `panel` colour shows it.
QImage onPanel(const QImage& picture, const QColor& panel) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(panel);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            const qreal a = c.alphaF();
            shown.setPixelColor(x, y, QColor::fromRgbF(c.redF() * a + panel.redF() * (1 - a),
                                                       c.greenF() * a + panel.greenF() * (1 - a),
                                                       c.blueF() * a + panel.blueF() * (1 - a)));
        }
    return shown;
}

// How well the shape's edge stands out from the panel: the weakest, over
// the pixels of the shape's outer border, of the best contrast with the
// panel found within `reach` pixels inside the shape. An outline that
// vanishes into the panel leaves the shape's own colour within reach.
double edgeContrast(const QImage& picture, const QColor& panel, int reach) {
    const QImage shown = onPanel(picture, panel);
    const int w = picture.width(), h = picture.height();
    // Per pixel: whether it is the shape's, and its contrast with the panel.
    std::vector<bool> shape(static_cast<std::size_t>(w) * h);
    std::vector<double> against(shape.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            shape[y * w + x] = picture.pixelColor(x, y).alpha() >= 128;
            against[y * w + x] = contrast(shown.pixelColor(x, y), panel);
        }
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && shape[y * w + x];
    };
    double weakest = 21;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = inside(x, y) && (!inside(x - 1, y) || !inside(x + 1, y) ||
                                                 !inside(x, y - 1) || !inside(x, y + 1));
            if (!border) continue;
            double best = 1;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    if (dx * dx + dy * dy <= reach * reach && inside(x + dx, y + dy))
                        best = std::max(best, against[(y + dy) * w + x + dx]);
            weakest = std::min(weakest, best);
        }
    return weakest;
}

struct Panel {
    const char* name;
    QColor colour;
};
const Panel kPanels[] = {
    {"XFCE's dark panel", QColor(0x35, 0x35, 0x35)},
    {"swaybar's black", QColor(0, 0, 0)},
    {"white", QColor(0xff, 0xff, 0xff)},
    {"light grey", QColor(0xd6, 0xd6, 0xd6)},
    {"mid grey", QColor(0x93, 0x93, 0x93)},
};

struct Look {
    const char* name;
    app::TrayLook look;
    bool unseenMark;
};
const Look kLooks[] = {
    {"normal", app::TrayLook::Normal, false},
    {"failing", app::TrayLook::Failing, false},
    {"not polling", app::TrayLook::NotPolling, false},
    {"normal, unseen", app::TrayLook::Normal, true},
    {"failing, unseen", app::TrayLook::Failing, true},
    {"not polling, unseen", app::TrayLook::NotPolling, true},
};

// On the panels of the desktops it runs on, dark and light, the tray
// icon's edge stands out at 3:1 or more at every size it is drawn at, in
// each of its looks.
TEST(TrayIconPicture, ItsEdgeStandsOutFromDarkAndLightPanelsAtEverySizeInEveryLook) {
    for (const Look& look : kLooks) {
        const QIcon icon = app::trayIconPicture(look.look, look.unseenMark);
        for (int size : app::kIconSizes) {
            for (qreal scale : {1.0, 2.0}) {
                const QImage picture = icon.pixmap(QSize(size, size), scale).toImage();
                const int side = qRound(size * scale);
                ASSERT_EQ(picture.size(), QSize(side, side)) << size << " px at scale " << scale;
                // The edge may lie inside an outline as wide as a sixteenth of the
                // side, with three pixels more for the smoothing of its sharp corners.
                const int reach = static_cast<int>(std::ceil(side / 16.0)) + 3;
                for (const Panel& panel : kPanels) {
                    EXPECT_GE(edgeContrast(picture, panel.colour, reach), 3.0)
                        << look.name << ", " << size << " px at scale " << scale << " on "
                        << panel.name;
                }
            }
        }
    }
}

// The share of pixels in which two pictures differ plainly in colour.
double differingShare(const QImage& a, const QImage& b, const QColor& panel) {
    const QImage shownA = onPanel(a, panel), shownB = onPanel(b, panel);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = shownA.pixelColor(x, y), q = shownB.pixelColor(x, y);
            const int dr = p.red() - q.red(), dg = p.green() - q.green(), db = p.blue() - q.blue();
            if (dr * dr + dg * dg + db * db >= 100 * 100) ++differing;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// Each look tells itself apart from every other at the panel's smallest
// size: a twentieth of the pixels or more differ (the unseen dot alone
// covers about a twelfth).
TEST(TrayIconPicture, EveryLookDiffersFromEveryOtherAtSixteenPixels) {
    std::vector<QImage> pictures;
    for (const Look& look : kLooks)
        pictures.push_back(app::trayIconPicture(look.look, look.unseenMark).pixmap(16, 16).toImage());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GE(differingShare(pictures[i], pictures[j], QColor(0x35, 0x35, 0x35)), 0.05)
                << kLooks[i].name << " and " << kLooks[j].name;
}

// The print button's picture is drawn for the screen's scale, never a
// 17-pixel bitmap enlarged: at each scale it has the scale's pixels and
// only the printer's own five colours (transparent, frame, paper, body,
// light), none blended by smoothing.
TEST(PrinterPicture, IsDrawnSharpAtEveryScale) {
    for (qreal scale : {1.0, 1.5, 2.0, 3.0}) {
        const QPixmap picture = app::printerPicture().pixmap(QSize(17, 17), scale);
        const int side = qRound(17 * scale);
        EXPECT_EQ(picture.size(), QSize(side, side)) << "scale " << scale;
        EXPECT_EQ(picture.devicePixelRatio(), scale);
        const QImage pixels = picture.toImage();
        std::set<QRgb> colours;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) colours.insert(pixels.pixel(x, y));
        EXPECT_EQ(colours.size(), 5u) << "scale " << scale;
    }
}

}  // namespace

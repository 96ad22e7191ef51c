#include "platform/window/window_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A control that places its own part, as a spin field does.
class OwnParts : public QWidget {
public:
    explicit OwnParts(QWidget* parent) : QWidget(parent), part(new QWidget(this)) {
        part->setGeometry(1, 1, 15, 10);
    }
    QWidget* part;
};

// A window built as the program's are, at its designed sizes: a bar with a
// button, a field below it that meets it, a control with parts of its own
// and a panel whose child a layout places.
struct DesignedWindow {
    DesignedWindow() {
        platform::applyDialogLook(&window);
        window.setFixedSize(400, 200);
        bar = new QWidget(&window);
        bar->setGeometry(0, 0, 400, 29);
        button = new QToolButton(bar);
        button->setGeometry(4, 4, 21, 21);
        button->setIconSize(QSize(17, 17));
        field = new QLineEdit(&window);
        field->setGeometry(0, 29, 400, 171);
        own = new OwnParts(&window);
        own->setGeometry(96, 36, 41, 22);
        panel = new QWidget(&window);
        panel->setGeometry(200, 100, 100, 50);
        auto* layout = new QVBoxLayout(panel);
        inLayout = new QWidget;
        layout->addWidget(inLayout);
        inLayout->setGeometry(3, 3, 10, 10);
        platform::fitToDesktopFont(&window);
    }
    QWidget window;
    QWidget* bar;
    QToolButton* button;
    QLineEdit* field;
    OwnParts* own;
    QWidget* panel;
    QWidget* inLayout;
};

class DesktopFont : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setFont(usual_); }
    void setDesktopFont(int points) { QApplication::setFont(QFont("Sans", points)); }

private:
    QFont usual_ = QApplication::font();
};

TEST_F(DesktopFont, AtAUsualSizeEverythingKeepsItsDesignedPlace) {
    setDesktopFont(10);
    DesignedWindow w;
    EXPECT_EQ(w.window.size(), QSize(400, 200));
    EXPECT_EQ(w.window.font().pixelSize(), 11);
    EXPECT_EQ(w.bar->geometry(), QRect(0, 0, 400, 29));
    EXPECT_EQ(w.button->geometry(), QRect(4, 4, 21, 21));
    EXPECT_EQ(w.button->iconSize(), QSize(17, 17));
    EXPECT_EQ(w.field->geometry(), QRect(0, 29, 400, 171));
}

TEST_F(DesktopFont, ALargeFontGrowsTheWindowAndWhatIsPlacedByHand) {
    setDesktopFont(16);
    DesignedWindow w;
    EXPECT_EQ(w.window.minimumSize(), QSize(582, 291));
    EXPECT_EQ(w.window.maximumSize(), QSize(582, 291));
    EXPECT_EQ(w.window.font().pixelSize(), 16);
    // Inside a plain container too; the bar and the field still meet, and
    // together still fill the window.
    EXPECT_EQ(w.bar->geometry(), QRect(0, 0, 582, 42));
    EXPECT_EQ(w.field->geometry(), QRect(0, 42, 582, 249));
    EXPECT_EQ(w.button->geometry(), QRect(6, 6, 30, 30));
    EXPECT_EQ(w.button->iconSize(), QSize(25, 25));
    EXPECT_EQ(w.own->geometry(), QRect(140, 52, 59, 32));
    EXPECT_EQ(w.panel->geometry(), QRect(291, 145, 145, 73));
}

TEST_F(DesktopFont, PartsThatAControlOrALayoutPlacesAreLeftToThem) {
    setDesktopFont(16);
    DesignedWindow w;
    EXPECT_EQ(w.own->part->geometry(), QRect(1, 1, 15, 10));
    EXPECT_EQ(w.inLayout->geometry(), QRect(3, 3, 10, 10));
}

TEST_F(DesktopFont, AResizableWindowGrowsButStaysResizable) {
    setDesktopFont(24);
    QWidget window;
    window.resize(400, 400);
    platform::fitToDesktopFont(&window);
    EXPECT_EQ(window.size(), QSize(873, 873));
    EXPECT_NE(window.minimumSize(), window.maximumSize());
}

}  // namespace

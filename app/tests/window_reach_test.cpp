#include "app/window_reach.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdlib>

#include "app/menu_window.h"
#include "app/trayless_window.h"
#include "platform/tray/tray_icon.h"

namespace {

using namespace std::chrono_literals;

// A main window's parts as the reach needs them, on a desktop with no tray
// host (the offscreen platform has no X tray, and no session bus is named).
struct Desk {
    Desk() {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        window.setFixedSize(400, 200);
        bar = new QWidget(&window);
        bar->setGeometry(0, 0, 400, 29);
        for (const char* caption : {"Messages list", "Settings", "About", "Exit"}) {
            QObject::connect(menu.addAction(caption), &QAction::triggered,
                             [this, caption] { chosen = caption; });
        }
        icon = new platform::TrayIcon(&window);
        icon->setMenu(&menu);
        reach = new app::WindowReach(&window, bar, &menu, *icon, [this] { ++shown; });
    }
    QWidget window;
    QWidget* bar;
    QMenu menu;
    platform::TrayIcon* icon;
    app::WindowReach* reach;
    QString chosen;
    int shown = 0;
};

TEST(WindowReach, WithNoTrayHostTheWindowShowsMinimisesOnCloseAndOffersTheMenu) {
    Desk desk;
    app::TraylessWindow& trayless = desk.reach->trayless();
    // Within the wait the tray's rules hold.
    desk.icon->attachWhenHostReady(100ms);
    EXPECT_FALSE(desk.icon->iconMade());
    EXPECT_FALSE(trayless.active());
    desk.reach->laterCopyStarted();
    EXPECT_EQ(desk.shown, 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return trayless.active(); }, 5000));
    EXPECT_TRUE(desk.window.isVisible());
    EXPECT_TRUE(trayless.menuButton()->isVisible());
    EXPECT_EQ(trayless.menuButton()->menu(), &desk.menu);

    // Closing (not "Exit") minimises; minimised, it stays a window of the task bar.
    desk.reach->closeWithoutExit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return desk.window.isMinimized(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(desk.window.isVisible()) << "minimising hid the window with no tray";
    desk.reach->laterCopyStarted();
    EXPECT_EQ(desk.shown, 1);

    // F10 opens the menu at the button.
    desk.window.showNormal();
    desk.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&desk.window));
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return desk.menu.isVisible(); }, 5000));
        desk.menu.close();
    });
    QTest::keyClick(&desk.window, Qt::Key_F10);
    EXPECT_FALSE(desk.menu.isVisible());
    // So does a right click on the button bar.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(200, 10),
                                 desk.bar->mapToGlobal(QPoint(200, 10)));
    QCoreApplication::sendEvent(desk.bar, &rightClick);
    EXPECT_TRUE(desk.menu.isVisible()) << "the bar's context menu is not the tray menu";
    desk.menu.close();

    // A host that comes: the tray's rules again, and a minimised window is a hidden one.
    desk.window.showMinimized();
    trayless.leave();
    EXPECT_FALSE(trayless.menuButton()->isVisible());
    EXPECT_FALSE(desk.window.isVisible());
    desk.reach->laterCopyStarted();
    EXPECT_EQ(desk.shown, 1);
}

TEST(MenuWindow, ShowsTheMenusEntriesAndKeysChooseOne) {
    Desk desk;
    app::MenuWindow menuWindow(&desk.menu);
    menuWindow.open();
    const QList<QPushButton*> entries = menuWindow.findChildren<QPushButton*>();
    ASSERT_EQ(entries.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i]->text(), desk.menu.actions()[i]->text());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menuWindow));
    EXPECT_EQ(menuWindow.focusWidget(), entries[0]);

    QTest::keyClick(&menuWindow, Qt::Key_Down);
    QTest::keyClick(&menuWindow, Qt::Key_Down);
    EXPECT_EQ(menuWindow.focusWidget(), entries[2]);
    QTest::keyClick(&menuWindow, Qt::Key_Up);
    QTest::keyClick(menuWindow.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(menuWindow.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desk.chosen.isEmpty(); }, 5000));
    EXPECT_EQ(desk.chosen, "Settings");

    // Opened again, it starts from the top; Escape chooses nothing.
    desk.chosen.clear();
    menuWindow.open();
    EXPECT_EQ(menuWindow.focusWidget(), menuWindow.findChildren<QPushButton*>()[0]);
    QTest::keyClick(&menuWindow, Qt::Key_Escape);
    EXPECT_FALSE(menuWindow.isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(desk.chosen.isEmpty());
}

}  // namespace

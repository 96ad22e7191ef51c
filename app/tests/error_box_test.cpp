#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/error_box.h"

namespace {

QMessageBox* openErrorBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "errorBox" && w->isVisible()) return qobject_cast<QMessageBox*>(w);
    }
    return nullptr;
}

// Runs `check` once the box is up (showErrorBox returns only when it closes),
// then presses its OK button.
void whileTheBoxIsUp(const std::function<void(QMessageBox*)>& check) {
    QTimer::singleShot(0, [check] {
        QMessageBox* box = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (box = openErrorBox()) != nullptr; }, 10000));
        if (!box) return;
        check(box);
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(ErrorBox, IsModalToTheProgramOnlyAndKeepsClearOfTheMainWindowWhereverItGoes) {
    QWidget main;
    main.resize(400, 200);
    const QRect screen = main.screen()->availableGeometry();
    main.move(screen.center() - QPoint(200, 100));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    bool checked = false;
    whileTheBoxIsUp([&](QMessageBox* box) {
        // Not the toolkit's modal loop, which would block the tray icon's window too.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(main.isEnabled()) << "the program's other windows take no input meanwhile";
        EXPECT_FALSE(box->frameGeometry().intersects(main.frameGeometry()))
            << "opened over the main window";
        // An alert centres the main window where the box now is: the box moves aside.
        main.move(box->frameGeometry().topLeft());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !box->frameGeometry().intersects(main.frameGeometry()); }, 10000))
            << "left over the main window that moved under it";
        EXPECT_TRUE(screen.contains(box->frameGeometry()));
        checked = true;
    });
    app::showErrorBox("Veltrask", "Cannot make a visible window modal", &main);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(main.isEnabled()) << "OK gives the windows back";
}

}  // namespace

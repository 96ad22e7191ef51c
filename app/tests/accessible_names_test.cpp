#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/main_window.h"
#include "notify/notifier.h"
#include "notify/tests/fake_response_source.h"
#include "settings/settings_dialog.h"
#include "settings/spin_field.h"
#include "views/message_list_window.h"
#include "views/text_view/text_view.h"

namespace {

namespace fs = std::filesystem;

// What a screen reader is told about a widget.
std::string accessibleText(QObject* object, QAccessible::Text what) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(what).trimmed().toStdString() : std::string();
}

QString describe(const QWidget* w) {
    return QString("%1 \"%2\" in %3")
        .arg(w->metaObject()->className(), w->objectName(), w->window()->objectName());
}

// The program's windows, wired as the program wires them.
class AccessibleNames : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/veltrask-names-XXXXXX";
        dir_ = mkdtemp(tmpl);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        main_ = std::make_unique<app::MainWindow>();
        list_ = std::make_unique<views::MessageListWindow>();
        notifier_ = std::make_unique<notify::Notifier>(
            *main_, std::make_unique<notify::testing::FakeResponseSource>());
        settings_ = std::make_unique<settings::SettingsDialog>(dir_ + "/", *notifier_);
        main_->setOtherWindows(*list_, *settings_);
    }
    void TearDown() override {
        settings_.reset();
        notifier_.reset();
        list_.reset();
        main_.reset();
        fs::remove_all(dir_);
    }

    std::string dir_;
    std::unique_ptr<app::MainWindow> main_;
    std::unique_ptr<views::MessageListWindow> list_;
    std::unique_ptr<notify::Notifier> notifier_;
    std::unique_ptr<settings::SettingsDialog> settings_;
};

// Every control the keyboard reaches or the pointer presses, and every
// window, has a name that a screen reader can say.
TEST_F(AccessibleNames, EveryControlOfEveryWindowHasAName) {
    int controls = 0;
    for (QWidget* window : {static_cast<QWidget*>(main_.get()), static_cast<QWidget*>(list_.get()),
                            static_cast<QWidget*>(settings_.get())}) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
            if (!control && !w->isWindow()) continue;
            ++controls;
            EXPECT_FALSE(accessibleText(w, QAccessible::Name).empty())
                << describe(w).toStdString();
        }
    }
    EXPECT_GE(controls, 12) << "the walk missed the windows' controls";

    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(main_->trayMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 4);
    for (int i = 0; i < menu->childCount(); ++i)
        EXPECT_FALSE(menu->child(i)->text(QAccessible::Name).isEmpty()) << "menu entry " << i;
}

// The names that say more than a caption would: a picture-only button
// and the two text boxes are named, and each field of the settings takes
// the text of the label left of it, which a screen reader finds as its label.
TEST_F(AccessibleNames, PictureButtonsTextBoxesAndFieldsAreNamedAsTheUserSeesThem) {
    EXPECT_EQ(accessibleText(main_->printButton(), QAccessible::Name), "Εκτύπωση");
    EXPECT_FALSE(accessibleText(main_->alertTextBox(), QAccessible::Name).empty());
    EXPECT_FALSE(accessibleText(list_->messagesBox(), QAccessible::Name).empty());
    EXPECT_NE(accessibleText(main_->alertTextBox(), QAccessible::Name),
              accessibleText(list_->messagesBox(), QAccessible::Name));

    struct FieldCase {
        QWidget* field;
        const char* label;
    };
    const FieldCase fields[] = {
        {settings_->addressField(), "Data source"},
        {settings_->periodField()->editor(), "Refresh rate"},
        {settings_->soundField(), "Notification sound"},
        {settings_->passwordField(), "mySQL password"},
    };
    for (const FieldCase& c : fields) {
        EXPECT_EQ(accessibleText(c.field, QAccessible::Name), c.label);
        EXPECT_FALSE(accessibleText(c.field, QAccessible::Description).empty()) << c.label;
        auto* label = settings_->findChild<QLabel*>(c.label);
        ASSERT_NE(label, nullptr) << c.label;
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(c.field);
        bool labels = false;
        for (const auto& [other, relation] :
             QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled))
            labels = labels || other == field;
        EXPECT_TRUE(labels) << c.label << " is not the field's label";
    }
    EXPECT_EQ(accessibleText(settings_->periodField()->editor(), QAccessible::Description),
              "seconds");
    EXPECT_EQ(accessibleText(settings_->browseButton(), QAccessible::Name), "Browse");
}

}  // namespace

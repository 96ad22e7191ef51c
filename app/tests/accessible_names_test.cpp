#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "app/tests/program_windows.h"
#include "settings/spin_field.h"
#include "views/find/find_bar.h"
#include "views/text_view/text_view.h"

namespace {

// What a screen reader is told about a widget.
std::string accessibleText(QObject* object, QAccessible::Text what) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(what).trimmed().toStdString() : std::string();
}

// An English voice spells out letters of other scripts one by one.
bool sayableInEnglish(const std::string& name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString describe(const QWidget* w) {
    return QString("%1 \"%2\" in %3")
        .arg(w->metaObject()->className(), w->objectName(), w->window()->objectName());
}

using AccessibleNames = ProgramWindows;

// Every control the keyboard reaches or the pointer presses, and every
// window, has a name that a screen reader can say, in English words.
TEST_F(AccessibleNames, EveryControlOfEveryWindowHasAName) {
    // The parts made at their first use, as the user's first use makes them.
    main_->findBar()->field();
    list_->findBar()->field();
    settings_->addressField();
    int controls = 0;
    for (QWidget* window : {static_cast<QWidget*>(main_.get()), static_cast<QWidget*>(list_.get()),
                            static_cast<QWidget*>(settings_.get())}) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            const bool control = w->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton*>(w);
            if (!control && !w->isWindow()) continue;
            ++controls;
            const std::string name = accessibleText(w, QAccessible::Name);
            EXPECT_FALSE(name.empty()) << describe(w).toStdString();
            EXPECT_TRUE(sayableInEnglish(name)) << describe(w).toStdString() << ": " << name;
        }
    }
    EXPECT_GE(controls, 12) << "the walk missed the windows' controls";

    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(main_->trayMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 4);
    for (int i = 0; i < menu->childCount(); ++i) {
        const std::string name = menu->child(i)->text(QAccessible::Name).toStdString();
        EXPECT_FALSE(name.empty()) << "menu entry " << i;
        EXPECT_TRUE(sayableInEnglish(name)) << "menu entry " << i << ": " << name;
    }
}

// A screen reader's voice is English: the names it says are English words,
// while the Greek tool tip and title stay on screen as they are.
TEST_F(AccessibleNames, NamesAreEnglishWordsWhateverTheScreenShows) {
    struct NameCase {
        QWidget* widget;
        const char* name;
        QString shown;  // the tool tip or window title the user sees
    };
    const NameCase cases[] = {
        {main_->printButton(), "Print", main_->printButton()->toolTip()},
        {settings_.get(), "Settings", settings_->windowTitle()},
        {main_.get(), "Veltrask - Morvane systems", main_->windowTitle()},
        {list_.get(), "Messages list", list_->windowTitle()},
    };
    for (const NameCase& c : cases) EXPECT_EQ(accessibleText(c.widget, QAccessible::Name), c.name);
    EXPECT_EQ(cases[0].shown, QString::fromUtf8("Εκτύπωση"));
    EXPECT_EQ(cases[1].shown, QString::fromUtf8("Ρυθμίσεις"));
}

// The names that say more than a caption would: a picture-only button
// and the two text boxes are named, and each field of the settings takes
// the text of the label left of it, which a screen reader finds as its label.
TEST_F(AccessibleNames, PictureButtonsTextBoxesAndFieldsAreNamedAsTheUserSeesThem) {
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
        {settings_->periodField(), "Refresh rate"},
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
    EXPECT_EQ(accessibleText(settings_->periodField(), QAccessible::Description),
              "seconds");
    EXPECT_EQ(accessibleText(settings_->browseButton(), QAccessible::Name), "Browse");
}

}  // namespace

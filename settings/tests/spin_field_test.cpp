/*
 * Drives a SpinField through the events a user would cause, such as key presses, pastes, clicks
 * and focus moves, and then reads its text back. The fixture builds a fresh window for each test
 * and swaps the field's beep hook for a counter, so a refused key shows up as a count. Most tests
 * run a table of cases against that one fixture, setting the text anew for each row. Tests about
 * focus first call showActive(), because a widget has keyboard focus only while its window is
 * active.
 */
#include "settings/spin_field.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Counts calls of the beep hook. SetUp() zeroes it once per test, so a test that loops over cases
// sees the sum unless it resets the count itself.
int beeps = 0;
void countBeep() {
    ++beeps;
}

// A window holding the spin field and one other control to move the focus to.
class SpinFieldTest : public ::testing::Test {
protected:
    // Both controls are children of the window, so destroying window_ deletes them and the raw
    // pointers own nothing. Qt's default tab order follows creation, so other_ has to be made
    // after the field for Tab to lead from one to the other.
    void SetUp() override {
        beeps = 0;
        SpinField::beep = &countBeep;
        window_ = std::make_unique<QWidget>();
        field_ = new SpinField(2, 99, window_.get());
        field_->setGeometry(10, 10, 41, 22);
        other_ = new QLineEdit(window_.get());
        other_->setGeometry(10, 40, 100, 21);
    }
    // The beep hook and the default locale belong to the whole process; left changed, they would
    // leak into the tests that run next.
    void TearDown() override {
        SpinField::beep = &QApplication::beep;
        QLocale::setDefault(QLocale::c());
    }

    void showActive() {
        window_->show();
        window_->activateWindow();
        // A failed assertion returns from this helper only; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // A key press as the window system delivers it: key code, modifiers and
    // the character it types, if any.
    void press(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        // sendEvent() delivers at once and straight to the editor, so a test can check the result
        // on return and needs neither a shown window nor focus.
        QApplication::sendEvent(field_->editor(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(field_->editor(), &up);
    }

    std::unique_ptr<QWidget> window_;
    SpinField* field_;
    QLineEdit* other_;
};

TEST_F(SpinFieldTest, TypingAcceptsDigitsSignsTheDecimalSeparatorAndControlKeys) {
    struct Case {
        const char* name;
        QString before;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString after;  // the cursor starts at the end
        bool beeps;
    };
    const QString point = QLocale().decimalPoint();
    // The text typed decides, not the key code, and each character is judged alone: "7-" is
    // accepted though it is no number. Ctrl with a letter passes silently while Alt with a letter
    // is refused, and Enter beeps although "\r" is a control character like the accepted "\b".
    // Delete and Ctrl+X leave "12" as it is because the cursor is at the end with nothing
    // selected.
    const Case cases[] = {
        {"digit", "1", Qt::Key_5, {}, "5", "15", false},
        {"keypad digit", "1", Qt::Key_0, Qt::KeypadModifier, "0", "10", false},
        {"plus", "", Qt::Key_Plus, Qt::ShiftModifier, "+", "+", false},
        {"minus", "7", Qt::Key_Minus, {}, "-", "7-", false},
        {"decimal separator", "1", Qt::Key_Period, {}, point, "1" + point, false},
        {"letter", "1", Qt::Key_A, {}, "a", "1", true},
        {"capital letter", "1", Qt::Key_X, Qt::ShiftModifier, "X", "1", true},
        {"space", "1", Qt::Key_Space, {}, " ", "1", true},
        {"dollar", "1", Qt::Key_Dollar, Qt::ShiftModifier, "$", "1", true},
        {"letter with accent", "1", Qt::Key_Eacute, {}, QString::fromUtf8("é"), "1", true},
        {"other script's digit", "1", Qt::Key_unknown, {}, QString::fromUtf8("٣"), "1", true},
        {"alt and letter", "1", Qt::Key_B, Qt::AltModifier, "b", "1", true},
        {"Enter", "12", Qt::Key_Return, {}, "\r", "12", true},
        {"keypad Enter", "12", Qt::Key_Enter, Qt::KeypadModifier, "\r", "12", true},
        {"Backspace", "12", Qt::Key_Backspace, {}, "\b", "1", false},
        {"Delete as a control character", "12", Qt::Key_Delete, {}, "\x7f", "12", false},
        {"Left", "12", Qt::Key_Left, {}, "", "12", false},
        {"Home", "12", Qt::Key_Home, {}, "", "12", false},
        {"Escape", "12", Qt::Key_Escape, {}, "\x1b", "12", false},
        {"Ctrl+A typing a control character", "12", Qt::Key_A, Qt::ControlModifier, "\x01", "12",
         false},
        {"Ctrl+A typing its letter", "12", Qt::Key_A, Qt::ControlModifier, "a", "12", false},
        {"Ctrl+X cuts", "12", Qt::Key_X, Qt::ControlModifier, "\x18", "12", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beeps = 0;
        field_->setText(c.before);
        press(c.key, c.modifiers, c.text);
        EXPECT_EQ(field_->text(), c.after);
        // The count covers press and release together, so a refused key must beep once, not once
        // for each event.
        EXPECT_EQ(beeps, c.beeps ? 1 : 0);
    }
}

TEST_F(SpinFieldTest, TheDecimalSeparatorIsTheLocalesOne) {
    // The field already exists when the locale changes, so this passes only if the separator is
    // looked up after construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    field_->setText("1");
    press(Qt::Key_Comma, {}, ",");
    EXPECT_EQ(field_->text(), "1,");
    press(Qt::Key_Period, {}, ".");
    EXPECT_EQ(field_->text(), "1,");
    // One beep for both presses: the comma was taken silently and the point refused.
    EXPECT_EQ(beeps, 1);
}

TEST_F(SpinFieldTest, PastedTextIsNotFiltered) {
    struct Case {
        const char* name;
        std::function<void()> paste;
    };
    // The two shortcuts reach the editor as key presses, the menu entry without any key. "abc"
    // would be refused if typed letter by letter, so its arrival shows that pasting goes past the
    // key filter.
    const Case cases[] = {
        {"Ctrl+V", [&] { press(Qt::Key_V, Qt::ControlModifier, "\x16"); }},
        {"Shift+Insert", [&] { press(Qt::Key_Insert, Qt::ShiftModifier, ""); }},
        {"context menu",
         [&] {
             // The caller owns the menu that createStandardContextMenu() returns, hence the
             // unique_ptr.
             std::unique_ptr<QMenu> menu(field_->editor()->createStandardContextMenu());
             const QList<QAction*> actions = menu->actions();
             // The label can hold an "&" for its mnemonic and a shortcut after the word, so the
             // mark is removed and only the start compared.
             const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
                 return a->text().remove('&').startsWith("Paste");
             });
             ASSERT_NE(paste, actions.end());
             (*paste)->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field_->setText("");
        QApplication::clipboard()->setText("abc");
        c.paste();
        EXPECT_EQ(field_->text(), "abc");
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(SpinFieldTest, ArrowsStepTheNumberWithinTwoToNinetyNine) {
    struct Case {
        QString before;
        int step;
        QString after;
    };
    // The step comes first and the limits after it: "1" up gives 2, not 3, and "150" down gives
    // 149, cut to 99, not 98. Text without a number counts as 2, so "abc" up gives 3. "0x10" is
    // read as 16, and the largest 32-bit int must end at 99 rather than wrap round.
    const Case cases[] = {
        {"10", +1, "11"},  {"10", -1, "9"},  {"abc", +1, "3"},   {"abc", -1, "2"},
        {"", +1, "3"},     {"99", +1, "99"}, {"2", -1, "2"},     {"150", +1, "99"},
        {"150", -1, "99"}, {"1", +1, "2"},   {"0", -1, "2"},     {"-5", +1, "2"},
        {"+5", +1, "6"},   {" 7", -1, "6"},  {"0x10", +1, "17"}, {"2147483647", +1, "99"},
    };
    using Arrow = std::function<void(int step)>;
    const std::pair<const char*, Arrow> arrows[] = {
        {"key", [&](int step) { press(step > 0 ? Qt::Key_Up : Qt::Key_Down, {}, ""); }},
        {"button",
         [&](int step) {
             QTest::mouseClick(step > 0 ? field_->upButton() : field_->downButton(),
                               Qt::LeftButton);
         }},
    };
    for (const auto& [how, arrow] : arrows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(how) + " on \"" + c.before.toStdString() + "\"");
            field_->setText(c.before);
            arrow(c.step);
            EXPECT_EQ(field_->text(), c.after);
        }
    }
    // Stepping against a limit, as with "99" up, is silent too.
    EXPECT_EQ(beeps, 0);
}

TEST_F(SpinFieldTest, LeavingForAnotherControlBringsANumberIntoRange) {
    struct Case {
        QString before;
        QString after;
    };
    // Only a number outside the range is rewritten. "+5" and "7 " keep their spelling because
    // their value fits, and "abc" stays, although the arrows would count it as 2. "$200" still
    // becomes 99, so a leading sign of currency does not hide the number.
    const Case cases[] = {
        {"150", "99"}, {"1", "2"},   {"0", "2"},     {"-3", "2"},    {"$200", "99"},
        {"50", "50"},  {"+5", "+5"}, {"abc", "abc"}, {" 7", " 7"},   {"", ""},
        {"7 ", "7 "},  {"99", "99"}, {"2", "2"},     {"1.5", "1.5"},
    };
    showActive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        // The Tab of the round before left the focus in other_, so each round has to bring it
        // back.
        field_->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field_->editor()->hasFocus());
        field_->setText(c.before);
        QTest::keyClick(field_->editor(), Qt::Key_Tab);
        ASSERT_TRUE(other_->hasFocus());
        EXPECT_EQ(field_->text(), c.after);
    }
}

TEST_F(SpinFieldTest, FocusLostOtherwiseLeavesTheTextAlone) {
    showActive();
    QWidget elsewhere;
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"closing the window", [&] { window_->close(); }},
        {"another window activated",
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
         }},
        {"focus cleared", [&] { field_->editor()->clearFocus(); }},
    };
    for (const auto& [how, loseFocus] : ways) {
        SCOPED_TRACE(how);
        // Needed in every round: the first way closes the window and the second hands activation
        // to another one.
        showActive();
        field_->setFocus(Qt::MouseFocusReason);
        field_->setText("150");
        loseFocus();
        EXPECT_FALSE(field_->editor()->hasFocus());
        // Had the rule for leaving by Tab applied, the text would now be 99.
        EXPECT_EQ(field_->text(), "150");
    }
}

TEST_F(SpinFieldTest, PressingAnArrowButtonMovesTheFocusIntoTheField) {
    showActive();
    for (QToolButton* arrow : {field_->upButton(), field_->downButton()}) {
        // The focus goes to other_ before the text is set, so leaving the field cannot alter the
        // new "150", and the button press has to fetch the focus back.
        other_->setFocus(Qt::MouseFocusReason);
        field_->setText("150");
        QTest::mousePress(arrow, Qt::LeftButton);
        EXPECT_TRUE(field_->editor()->hasFocus());
        // Entering the field is no reason to bring it into range.
        EXPECT_EQ(field_->text(), "150");
        QTest::mouseRelease(arrow, Qt::LeftButton);
        // The step happens on release: 151 or 149, both cut to 99, so either button gives the same
        // text.
        EXPECT_EQ(field_->text(), "99");
    }
}

TEST_F(SpinFieldTest, ArrowButtonsRepeatAfter400MsThenEvery100Ms) {
    for (QToolButton* arrow : {field_->upButton(), field_->downButton()}) {
        // Checks the settings Qt's own button repeat works from, so the test need not hold a
        // button and wait.
        EXPECT_TRUE(arrow->autoRepeat());
        EXPECT_EQ(arrow->autoRepeatDelay(), 400);
        EXPECT_EQ(arrow->autoRepeatInterval(), 100);
    }
}

TEST_F(SpinFieldTest, TheArrowsSitAtTheRightInsideTheField) {
    window_->show();  // laid out when shown
    // A child's geometry is relative to its parent, so the field's rectangle is taken from 0,0 and
    // not from its place in the window.
    const QRect field(QPoint(0, 0), field_->size());
    const QRect up = field_->upButton()->geometry();
    const QRect down = field_->downButton()->geometry();
    EXPECT_EQ(field_->editor()->geometry(), field);
    EXPECT_TRUE(field.contains(up) && field.contains(down));
    EXPECT_EQ(up.left(), down.left());
    // The field is 41 wide and 41 / 2 is 20, so the arrows must start at 21 or further right.
    EXPECT_GT(up.left(), field.width() / 2);
    // QRect::bottom() is the last row inside the rectangle, so this means the buttons touch
    // without gap or overlap.
    EXPECT_EQ(up.bottom() + 1, down.top());
}

// Screen readers get a spin button with the number and its range (its changes
// are heard in the screen reader's suite: this platform has no accessibility).
TEST_F(SpinFieldTest, ScreenReadersGetASpinButtonWithItsValueAndRange) {
    // Qt keeps the interface in its own cache, so the test must not delete it.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field_);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toInt(), 2);
    EXPECT_EQ(value->maximumValue().toInt(), 99);
    // Reading does not clamp: 150 is reported as it stands, above the stated maximum. Text without
    // a number reads as the minimum, as it does for the arrows.
    const std::pair<QString, int> read[] = {{"10", 10}, {"150", 150}, {"abc", 2}, {"0x10", 16}};
    for (const auto& [text, number] : read) {
        field_->setText(text);
        EXPECT_EQ(value->currentValue().toInt(), number) << text.toStdString();
    }
    // Setting does clamp, so 120 arrives as 99.
    value->setCurrentValue(120);
    EXPECT_EQ(field_->text(), "99");
}

}  // namespace

#pragma once

#include <QAbstractSpinBox>
#include <QString>

class QKeyEvent;
class QLineEdit;
class QToolButton;

// An entry field with up and down arrows for a whole number within a range,
// a spin button to screen readers (with its value, range and changes). Its
// text is what counts: the field never forces it into a number, except
// where the user works with the arrows or leaves the field for another
// control of the same window. The number is read from the text as the
// refresh period reads it (a text that is no number counts as 2).
class SpinField : public QAbstractSpinBox {
    Q_OBJECT
    // What screen readers read and set.
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum CONSTANT)
    Q_PROPERTY(int maximum READ maximum CONSTANT)
public:
    SpinField(int minimum, int maximum, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* editor() const;
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // The number the text stands for, and setting it as decimal digits
    // within the range.
    int value() const;
    void setValue(int value);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // Adds steps to the number, brings the result into range and writes it
    // back as decimal digits.
    void stepBy(int steps) override;

    // Acceptable for a number within the range; anything else is an
    // unfinished text that stands as typed (typing is filtered by key, a
    // paste not at all).
    QValidator::State validate(QString& input, int& pos) const override;
    // On leaving for another control of the window, a number out of range
    // becomes the nearer bound; any other text is left alone.
    void fixup(QString& input) const override;

    // How long an arrow button is held before it repeats, and how often it
    // repeats then, in milliseconds.
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;
    static constexpr int kButtonWidth = 15;

    // The sound made when a typed character is refused; tests replace it.
    static void (*beep)();

protected:
    StepEnabled stepEnabled() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool handleKey(const QKeyEvent& key);
    bool typedKeyIsRefused(const QKeyEvent& key) const;
    bool leavesForAnotherControl(Qt::FocusReason reason) const;
    QString stepped(int steps) const;
    void takeFocusFromArrow();

    int minimum_;
    int maximum_;
    bool leaving_ = false;  // the focus moves on to another control of the window
    QToolButton* up_;
    QToolButton* down_;
};

#pragma once

#include <QString>
#include <QWidget>

class QKeyEvent;
class QLineEdit;
class QToolButton;

// An entry field with up and down arrows for a whole number within a range.
// Its text is what counts: the field never forces it into a number, except
// where the user works with the arrows or leaves the field for another
// control of the same window. The number is read from the text as the
// refresh period reads it (a text that is no number counts as 2).
class SpinField : public QWidget {
    Q_OBJECT
public:
    SpinField(int minimum, int maximum, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* editor() const { return editor_; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    // Adds step to the number, brings the result into range and writes it
    // back as decimal digits.
    void stepBy(int step);

    // How long an arrow button is held before it repeats, and how often it
    // repeats then, in milliseconds.
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;
    static constexpr int kButtonWidth = 15;

    // The sound made when a typed character is refused; tests replace it.
    static void (*beep)();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool typedKeyIsRefused(const QKeyEvent& key) const;
    void bringIntoRangeOnLeaving(Qt::FocusReason reason);
    void takeFocusFromArrow();

    int minimum_;
    int maximum_;
    QLineEdit* editor_;
    QToolButton* up_;
    QToolButton* down_;
};

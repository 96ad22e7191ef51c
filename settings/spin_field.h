#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// An entry field with up and down arrows for a whole number within a range.
// Its text is what counts; the number is read from it when needed.
class SpinField : public QWidget {
    Q_OBJECT
public:
    SpinField(int minimum, int maximum, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLineEdit* editor() const { return editor_; }

private:
    int minimum_;
    int maximum_;
    QLineEdit* editor_;
    QToolButton* up_;
    QToolButton* down_;
};

#pragma once

#include <QWidget>

class QPlainTextEdit;

// The window with the whole text of the last changed response, oldest block
// first. Created hidden; shown modally from the tray menu.
class Tmessagelist : public QWidget {
    Q_OBJECT
public:
    Tmessagelist();
    ~Tmessagelist() override;

    QPlainTextEdit* Memo1;

    // True until the window has been shown once: the first opening centres it.
    bool neverShown() const { return neverShown_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool neverShown_ = true;
};

extern Tmessagelist* messagelist;

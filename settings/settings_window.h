#pragma once

#include <QWidget>

class QLineEdit;

// The settings dialog. Its four fields are the program's current settings.
class Tsettingswindow : public QWidget {
    Q_OBJECT
public:
    Tsettingswindow();
    ~Tsettingswindow() override;

    QLineEdit* Edit1;       // data source address
    QLineEdit* setseconds;  // refresh period in seconds
    QLineEdit* setsound;    // notification sound file
    QLineEdit* kwd;         // password, masked
};

extern Tsettingswindow* settingswindow;

#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class SpinField;

namespace platform {
class PollTimer;
class THTTPGet;
}  // namespace platform

// The settings dialog. Its four fields are the program's current settings:
// no other copy of them exists. Creating it loads them from the settings
// file (FormCreate) and hands the poller its address and period.
class Tsettingswindow : public QWidget {
    Q_OBJECT
public:
    Tsettingswindow(std::string applicationDirectory, platform::THTTPGet& fetch,
                    platform::PollTimer& timer);
    ~Tsettingswindow() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* Edit1;       // data source address
    QLineEdit* setsound;    // notification sound file
    SpinField* setseconds;  // refresh period in seconds
    QPushButton* BitBtn1;   // "Browse"
    QLineEdit* kwd;         // password, masked

    // Loads the four settings, then applies the period and the address.
    void FormCreate();
    // Hands the poller the request address, then the poll period.
    void applyAddressThenPeriod();

    std::string settingsFilePath() const;
    // The stored form of a password that could not be opened at load, kept
    // so that saving an untouched, empty field does not destroy it.
    const std::string& unopenedStoredPassword() const { return unopenedStoredPassword_; }

private:
    void buildControls();
    void applyPeriod();
    void applyAddress();

    std::string applicationDirectory_;
    platform::THTTPGet& fetch_;
    platform::PollTimer& timer_;
    std::string unopenedStoredPassword_;
};

extern Tsettingswindow* settingswindow;

#pragma once

#include <QWidget>
#include <string>

class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class SpinField;

namespace platform {
class PollTimer;
class Fetcher;
}  // namespace platform

// The settings dialog. Its four fields are the program's current settings:
// no other copy of them exists. Creating it loads them from the settings
// file (FormCreate) and hands the poller its address and period.
class Tsettingswindow : public QWidget {
    Q_OBJECT
public:
    Tsettingswindow(std::string applicationDirectory, platform::Fetcher& fetch,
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
    // Saves the four fields to the settings file, each with a write of its
    // own ("dataurl", "refresh", "Audio", then "password" sealed), then
    // applies the address and the period. An error stops at its key and
    // applies nothing.
    void saveFieldsAndApply();
    // "Browse": lets the user pick the notification sound; a confirmed name
    // becomes the sound field's full path. Nothing is saved here.
    void BitBtn1Click();

    std::string settingsFilePath() const;
    // The stored form of a password that could not be opened at load, kept
    // so that saving an untouched, empty field does not destroy it.
    const std::string& unopenedStoredPassword() const { return unopenedStoredPassword_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void applyPeriod();
    void applyAddress();

    std::string applicationDirectory_;
    platform::Fetcher& fetch_;
    platform::PollTimer& timer_;
    std::string unopenedStoredPassword_;
    // The open-file dialog, made at the first "Browse" and kept, so that it
    // opens again where the user last chose a file.
    QFileDialog* OpenDialog1 = nullptr;
    bool neverShown_ = true;
};

extern Tsettingswindow* settingswindow;

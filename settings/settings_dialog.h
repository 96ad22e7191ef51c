#pragma once

#include <QWidget>
#include <string>

class QFileDialog;
class QLineEdit;
class QPushButton;
class SpinField;

namespace notify {
class Notifier;
}

namespace settings {

// The settings dialog. Its four fields are the program's current settings:
// no other copy of them exists. Loading fills them from the settings file
// and hands the notifier its address and period.
class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    SettingsDialog(std::string applicationDirectory, notify::Notifier& notifier);

    QLineEdit* addressField() const { return addressField_; }
    QLineEdit* soundField() const { return soundField_; }
    SpinField* periodField() const { return periodField_; }  // in seconds
    QPushButton* browseButton() const { return browseButton_; }
    QLineEdit* passwordField() const { return passwordField_; }  // masked

    // The notification sound as the field names it now, saved or not.
    std::string soundFile() const;

    // Loads the four settings, then applies the period and the address. A
    // password found in the clear is then sealed and written back.
    void loadSettings();
    // Saves the four fields to the settings file, each with a write of its
    // own ("dataurl", "refresh", "Audio", then "password" sealed), then
    // applies the address and the period. An error stops at its key and
    // applies nothing.
    void saveFieldsAndApply();
    // "Browse": lets the user pick the notification sound; a confirmed name
    // becomes the sound field's full path. Nothing is saved here.
    void browseForSound();

    std::string settingsFilePath() const;
    // The stored form of a password that could not be opened at load, kept
    // so that saving an untouched, empty field does not destroy it.
    const std::string& unopenedStoredPassword() const { return unopenedStoredPassword_; }

private:
    void buildControls();
    void applyPeriod();
    void applyAddress();

    std::string applicationDirectory_;
    notify::Notifier& notifier_;
    QLineEdit* addressField_;
    QLineEdit* soundField_;
    SpinField* periodField_;
    QPushButton* browseButton_;
    QLineEdit* passwordField_;
    std::string unopenedStoredPassword_;
    // The open-file dialog, made at the first "Browse" and kept, so that it
    // opens again where the user last chose a file.
    QFileDialog* soundFileDialog_ = nullptr;
};

}  // namespace settings

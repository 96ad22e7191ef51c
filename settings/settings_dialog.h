#pragma once

#include <QWidget>
#include <string>

#include "util/secret_string.h"

class QFileDialog;
class QLineEdit;
class QPushButton;
class SpinField;

namespace notify {
class Notifier;
}

namespace settings {

// The settings dialog. Its four fields are the program's current settings:
// no other copy of them exists. Until the dialog is first shown or a field
// is asked for, the fields are not made (a field loads the fonts as it is
// made, which start-up has no need of) and their texts wait in their stead.
// Loading fills them from the settings file and hands the notifier its
// address and period.
class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    SettingsDialog(std::string applicationDirectory, notify::Notifier& notifier);

    QLineEdit* addressField() { return buildControls(), addressField_; }
    QLineEdit* soundField() { return buildControls(), soundField_; }
    SpinField* periodField() { return buildControls(), periodField_; }  // in seconds
    QPushButton* browseButton() { return buildControls(), browseButton_; }
    QLineEdit* passwordField() { return buildControls(), passwordField_; }  // masked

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

    // The controls are made before the first show.
    void setVisible(bool visible) override;

private:
    void buildControls();
    QString addressText() const;
    QString periodText() const;
    QString soundText() const;
    util::SecretString passwordText() const;
    void applyPeriod();
    void applyAddress();

    std::string applicationDirectory_;
    notify::Notifier& notifier_;
    QLineEdit* addressField_ = nullptr;
    QLineEdit* soundField_ = nullptr;
    SpinField* periodField_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QLineEdit* passwordField_ = nullptr;
    // The fields' texts while the fields are not made.
    struct UnmadeFields {
        QString address;
        QString period = "10";
        QString sound;
        util::SecretString password;
    } unmade_;
    std::string unopenedStoredPassword_;
    // The open-file dialog, made at the first "Browse" and kept, so that it
    // opens again where the user last chose a file.
    QFileDialog* soundFileDialog_ = nullptr;
};

}  // namespace settings

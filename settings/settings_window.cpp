/*
 * Shows the four settings for editing and moves them between the settings file, the fields, the
 * fetcher and the poll timer. The constructor builds the controls with a default period;
 * FormCreate has to run afterwards to fill them from the file. Loading and saving both end by
 * reading the fields back and pushing the address and period out, so the fields are the single
 * source for what polling uses. A stored password that cannot be opened is kept aside in its
 * stored form, which ties loading to later saves.
 */
#include "settings/settings_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "platform/fetch/fetcher.h"
#include "platform/password/password.h"
#include "platform/shell/window_look.h"
#include "platform/shell/window_place.h"
#include "platform/timer/poll_timer.h"
#include "settings/refresh_number.h"
#include "settings/settings_location.h"
#include "settings/spin_field.h"
#include "util/app_error.h"
#include "util/settings_file.h"

// Set by the constructor and null again once the window is destroyed, so it must be checked before
// use outside the window's lifetime. It does not own the window.
Tsettingswindow* settingswindow = nullptr;

namespace {

// These choose the direction of settingsFileRoutine. The calls below pass a default text before
// kRead, or the text to store before kWrite.
constexpr unsigned char kRead = 1;
constexpr unsigned char kWrite = 0;

// The parent owns the label and deletes it, so callers keep a plain pointer.
QLabel* label(QWidget* parent, const char* text, QRect place, bool rightAligned) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setGeometry(place);
    l->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}

QString fromSettingsText(const std::string& s) {
    return QString::fromStdString(s);
}
std::string toSettingsText(const QString& s) {
    return s.toStdString();
}

}  // namespace

Tsettingswindow::Tsettingswindow(std::string applicationDirectory, platform::Fetcher& fetch,
                                 platform::PollTimer& timer)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      applicationDirectory_(std::move(applicationDirectory)),
      fetch_(fetch),
      timer_(timer) {
    settingswindow = this;
    setObjectName("settingswindow");
    setWindowTitle(QString::fromUtf8("Ρυθμίσεις"));
    platform::applyDialogLook(this);
    setFixedSize(450, 115);
    buildControls();
}

// The controls and the file dialog need no delete here: they are children of this window, and the
// QWidget destructor removes them.
Tsettingswindow::~Tsettingswindow() {
    settingswindow = nullptr;
}

// Places are fixed pixels inside the 450 by 115 window. The address field, for example, ends at 96
// + 341 = 437, so a change of the window size or of a label's width has to be matched here by
// hand.
void Tsettingswindow::buildControls() {
    Label1 = label(this, "Data source", {33, 12, 58, 13}, true);
    Label2 = label(this, "Refresh rate", {32, 40, 61, 13}, true);
    Label3 = label(this, "seconds", {142, 40, 39, 13}, false);
    Label4 = label(this, "Notification sound", {7, 68, 86, 13}, true);
    Label5 = label(this, "mySQL password", {11, 92, 82, 13}, true);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(96, 8, 341, 21);

    setsound = new QLineEdit(this);
    setsound->setObjectName("setsound");
    setsound->setGeometry(96, 64, 253, 21);

    setseconds = new SpinField(2, 99, this);
    setseconds->setObjectName("setseconds");
    setseconds->setGeometry(96, 36, 41, 22);
    setseconds->setText("10");

    BitBtn1 = new QPushButton("Browse", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setGeometry(352, 60, 75, 25);
    // Passing this as the context object ends the connection when the window goes away, so the
    // lambda cannot run on a destroyed window.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    kwd = new QLineEdit(this);
    kwd->setObjectName("kwd");
    kwd->setGeometry(96, 88, 129, 21);
    kwd->setEchoMode(QLineEdit::Password);

    // Tab order: address, sound, period, Browse, password.
    setTabOrder(Edit1, setsound);
    // The focus belongs to the line edit inside the spin field, so the tab chain names that editor
    // and not the surrounding widget.
    setTabOrder(setsound, setseconds->editor());
    setTabOrder(setseconds->editor(), BitBtn1);
    setTabOrder(BitBtn1, kwd);
}

std::string Tsettingswindow::settingsFilePath() const {
    return settings::settingsFilePath(applicationDirectory_);
}

void Tsettingswindow::FormCreate() {
    const std::string path = settingsFilePath();
    std::string value;
    util::settingsFileRoutine(path, settings::kSection, settings::kDataUrlKey, "", kRead, value);
    Edit1->setText(fromSettingsText(value));
    util::settingsFileRoutine(path, settings::kSection, settings::kRefreshKey, "10", kRead, value);
    // setText does not apply the 2 to 99 range: the spin field clamps on a step or when the focus
    // moves to another control. A stored "500" is therefore shown as it is and gives a period of
    // 500000 ms.
    setseconds->setText(fromSettingsText(value));
    util::settingsFileRoutine(path, settings::kSection, settings::kAudioKey, "", kRead, value);
    setsound->setText(fromSettingsText(value));
    util::settingsFileRoutine(path, settings::kSection, settings::kPasswordKey, "", kRead, value);
    platform::OpenedPassword opened = platform::openPassword(value);
    kwd->setText(fromSettingsText(opened.plain));
    const bool unopened = opened.status == platform::OpenedPassword::Status::StoreUnavailable ||
                          opened.status == platform::OpenedPassword::Status::CannotOpen;
    // Each load replaces the kept form, so a password that opens this time clears what an earlier
    // failed load left behind.
    unopenedStoredPassword_ = unopened ? value : std::string();

    // Both are applied before the password errors are thrown below, so that polling still gets its
    // period and address when the password cannot be opened.
    applyPeriod();
    applyAddress();

    if (opened.status == platform::OpenedPassword::Status::StoreUnavailable) {
        throw util::AppError(
            "The stored password cannot be opened now: the key store that protects it is not "
            "available. Requests go out without it until it is entered again in Settings");
    }
    if (opened.status == platform::OpenedPassword::Status::CannotOpen) {
        throw util::AppError(
            "The stored password cannot be opened: it was protected with another key or has been "
            "altered. Enter it again in Settings");
    }
}

void Tsettingswindow::saveFieldsAndApply() {
    const std::string path = settingsFilePath();
    std::string unused;
    util::settingsFileRoutine(path, settings::kSection, settings::kDataUrlKey,
                              toSettingsText(Edit1->text()), kWrite, unused);
    util::settingsFileRoutine(path, settings::kSection, settings::kRefreshKey,
                              toSettingsText(setseconds->text()), kWrite, unused);
    util::settingsFileRoutine(path, settings::kSection, settings::kAudioKey,
                              toSettingsText(setsound->text()), kWrite, unused);
    // A stored password that could not be opened at load stays as it was
    // while the field is left empty: it may open again later.
    const std::string password = toSettingsText(kwd->text());
    // Sealing the empty field here would overwrite the kept password with an empty one. Typed text
    // takes the other branch and replaces it.
    const std::string stored = (password.empty() && !unopenedStoredPassword_.empty())
                                   ? unopenedStoredPassword_
                                   : platform::sealPassword(password);
    util::settingsFileRoutine(path, settings::kSection, settings::kPasswordKey, stored, kWrite,
                              unused);
    // This comes after the write, so a write that throws leaves the kept form in place. When the
    // kept form itself was written back, the two are equal and it stays for the next save.
    if (stored != unopenedStoredPassword_) unopenedStoredPassword_.clear();

    applyAddress();
    applyPeriod();
}

void Tsettingswindow::BitBtn1Click() {
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this);
        OpenDialog1->setObjectName("OpenDialog1");
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        // The chosen name need not belong to an existing file.
        OpenDialog1->setFileMode(QFileDialog::AnyFile);
        OpenDialog1->setNameFilter("wav (*.wav)");
    }
    // exec blocks until the dialog closes; cancelling leaves the sound field untouched.
    if (OpenDialog1->exec() != QDialog::Accepted) return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty()) return;
    setsound->setText(QFileInfo(chosen.first()).absoluteFilePath());
}

void Tsettingswindow::showEvent(QShowEvent* event) {
    // Centred the first time; afterwards it opens where it was closed.
    if (neverShown_) {
        neverShown_ = false;
        platform::centreOnDesktop(this);
    }
    QWidget::showEvent(event);
}

void Tsettingswindow::applyPeriod() {
    // The period comes from the field's text, not from a checked number: "10" gives 10000 ms, and
    // an empty or unreadable text gives 2000 ms.
    timer_.setInterval(settings::pollPeriodMs(toSettingsText(setseconds->text())));
}

void Tsettingswindow::applyAddress() {
    // The whole address is rebuilt from both fields each time, so a change to either needs this
    // call to reach the fetcher. With an empty password it still ends in "?extpassword=".
    fetch_.address =
        settings::requestAddress(toSettingsText(Edit1->text()), toSettingsText(kwd->text()));
}

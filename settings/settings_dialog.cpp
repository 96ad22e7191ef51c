#include "settings/settings_dialog.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "notify/notifier.h"
#include "platform/password/password.h"
#include "platform/window/escape_closes.h"
#include "platform/window/window_look.h"
#include "settings/refresh_number.h"
#include "settings/settings_location.h"
#include "settings/spin_field.h"
#include "util/app_error.h"
#include "util/handler_guard.h"
#include "util/secret_string.h"
#include "util/settings_file.h"

namespace settings {
namespace {

constexpr unsigned char kRead = 1;
constexpr unsigned char kWrite = 0;

constexpr int kLabelMargin = 2;

QLabel* label(QWidget* parent, const char* text, QRect place, bool rightAligned) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromUtf8(text));
    l->setGeometry(place);
    l->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}

bool rightAligned(const QLabel* l) {
    return l->alignment() & Qt::AlignRight;
}

// The room a label may take: a right-aligned one keeps its right edge and
// may grow to the left margin, a left-aligned one keeps its start and may
// grow to the right margin.
int roomFor(const QLabel* l) {
    const QRect place = l->geometry();
    return rightAligned(l) ? place.right() + 1 - kLabelMargin
                           : l->parentWidget()->width() - kLabelMargin - place.left();
}

// Fixed places were measured for a narrow font that many desktops lack. The
// labels keep the dialog's font at its size, as the fields do: a smaller one
// is hard to read, and some fonts lose strokes at small sizes. Each label
// takes the width its text needs; where a label lacks room, the dialog grows:
// every control moves right by what a label left of its field lacks, and the
// right edge moves out by what one right of its field lacks. Returns how much
// wider the dialog must be.
int fitLabels(QWidget* dialog, const std::vector<QLabel*>& labels) {
    const QFontMetrics metrics(dialog->font());
    const auto needed = [&](const QLabel* l) { return metrics.horizontalAdvance(l->text()) + 1; };
    int moveRight = 0;
    int growRight = 0;
    for (const QLabel* l : labels) {
        int& lacking = rightAligned(l) ? moveRight : growRight;
        lacking = std::max(lacking, needed(l) - roomFor(l));
    }
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x() + moveRight, child->y());
    for (QLabel* l : labels) {
        QRect place = l->geometry();
        const int width = std::max(needed(l), place.width());
        if (rightAligned(l)) {
            place.setLeft(place.right() + 1 - width);
        } else {
            place.setWidth(width);
        }
        place.setHeight(std::max(place.height(), metrics.height()));
        l->setGeometry(place);
    }
    return moveRight + growRight;
}

// A sound file's path as the system writes it: back slashes on Windows, where
// the toolkit hands out forward ones and a hand-edited file may hold either.
QString soundPathInSystemForm(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The label left of a field names it, for screen readers too: the field
// takes the label's text as its name, and the label points at the field.
void labelField(QLabel* label, QWidget* field, const QString& description) {
    label->setBuddy(field);
    field->setAccessibleName(label->text());
    field->setAccessibleDescription(description);
}

QString fromSettingsText(const std::string& s) {
    return QString::fromStdString(s);
}
std::string toSettingsText(const QString& s) {
    return s.toStdString();
}

// The password's text for the settings and the request, with the one
// intermediate copy wiped. The field itself is Qt's and keeps its own.
util::SecretString secretText(const QString& s) {
    QByteArray bytes = s.toUtf8();
    util::SecretString text(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    util::wipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size()));
    return text;
}

QString fromSecretText(const util::SecretString& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A one-line field never holds a line break: a pasted text with several
// lines keeps its first one, which is the value the user meant to paste in
// the usual case (an address or path copied with its line end).
void keepOneLine(QLineEdit* field) {
    QObject::connect(field, &QLineEdit::textChanged, field,
                     util::guarded([field](const QString& text) {
                         const auto lineEnd = std::find_if(text.begin(), text.end(), [](QChar c) {
                             return c == u'\r' || c == u'\n';
                         });
                         if (lineEnd != text.end()) field->setText(text.left(lineEnd - text.begin()));
                     }));
}

}  // namespace

SettingsDialog::SettingsDialog(std::string applicationDirectory, notify::Notifier& notifier)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      applicationDirectory_(std::move(applicationDirectory)),
      notifier_(notifier) {
    setObjectName("settingsDialog");
    setWindowTitle(QString::fromUtf8("Ρυθμίσεις"));
    // What a screen reader says for the window: a word an English voice can say.
    setAccessibleName("Settings");
    platform::applyDialogLook(this);
    // Escape closes it as the close box does: what was entered is saved.
    platform::closeOnEscape(this);
    setFixedSize(450, 115);
    // Where the settings live differs between a portable and an installed copy: say which.
    setToolTip("Settings file: " + QString::fromStdString(settingsFilePath()));
}

void SettingsDialog::buildControls() {
    if (addressField_) return;
    QLabel* addressLabel = label(this, "Data source", {33, 12, 58, 13}, true);
    QLabel* periodLabel = label(this, "Refresh rate", {32, 40, 61, 13}, true);
    QLabel* secondsLabel = label(this, "seconds", {142, 40, 39, 13}, false);
    QLabel* soundLabel = label(this, "Notification sound", {7, 68, 86, 13}, true);
    QLabel* passwordLabel = label(this, "mySQL password", {11, 92, 82, 13}, true);
    const std::vector<QLabel*> labels = {addressLabel, periodLabel, secondsLabel, soundLabel, passwordLabel};

    addressField_ = new QLineEdit(this);
    addressField_->setObjectName("addressField");
    addressField_->setGeometry(96, 8, 341, 21);
    labelField(addressLabel, addressField_, "http://server/path or https://server/path");

    soundField_ = new QLineEdit(this);
    soundField_->setObjectName("soundField");
    soundField_->setGeometry(96, 64, 253, 21);
    labelField(soundLabel, soundField_, "The wave file played at every alert");

    periodField_ = new SpinField(2, 99, this);
    periodField_->setObjectName("periodField");
    periodField_->setGeometry(96, 36, 41, 22);
    periodField_->setText(unmade_.period);
    // The spin button takes the focus; the entry inside it, which readers
    // may reach as its part, goes by the same name.
    labelField(periodLabel, periodField_, secondsLabel->text());
    periodField_->editor()->setAccessibleName(periodField_->accessibleName());
    periodField_->editor()->setAccessibleDescription(periodField_->accessibleDescription());

    browseButton_ = new QPushButton("Browse", this);
    browseButton_->setObjectName("browseButton");
    browseButton_->setGeometry(352, 60, 75, 25);
    browseButton_->setAccessibleDescription("Chooses the notification sound");
    connect(browseButton_, &QPushButton::clicked, this, util::guarded([this] { browseForSound(); }));

    passwordField_ = new QLineEdit(this);
    passwordField_->setObjectName("passwordField");
    passwordField_->setGeometry(96, 88, 129, 21);
    passwordField_->setEchoMode(QLineEdit::Password);
    labelField(passwordLabel, passwordField_, "Sent with every request");

    for (QLineEdit* field : {addressField_, soundField_, passwordField_}) {
        keepOneLine(field);
        // A field would cut its text at 32,767 characters, and that cut text
        // would be saved: an address or path may be longer.
        field->setMaxLength(std::numeric_limits<int>::max());
    }

    // The labels fit the font once the places have grown with it.
    platform::fitToDesktopFont(this);
    setFixedSize(width() + fitLabels(this, labels), height());

    // The texts that waited for the fields go into them.
    addressField_->setText(unmade_.address);
    soundField_->setText(unmade_.sound);
    passwordField_->setText(fromSecretText(unmade_.password));
    unmade_ = UnmadeFields{};

    // Tab order: address, sound, period, Browse, password.
    setTabOrder(addressField_, soundField_);
    setTabOrder(soundField_, periodField_);
    setTabOrder(periodField_, browseButton_);
    setTabOrder(browseButton_, passwordField_);
}

void SettingsDialog::setVisible(bool visible) {
    if (visible) buildControls();
    QWidget::setVisible(visible);
}

QString SettingsDialog::addressText() const {
    return addressField_ ? addressField_->text() : unmade_.address;
}

QString SettingsDialog::periodText() const {
    return periodField_ ? periodField_->text() : unmade_.period;
}

QString SettingsDialog::soundText() const {
    return soundField_ ? soundField_->text() : unmade_.sound;
}

util::SecretString SettingsDialog::passwordText() const {
    return passwordField_ ? secretText(passwordField_->text()) : unmade_.password;
}

std::string SettingsDialog::settingsFilePath() const {
    return settings::settingsFilePath(applicationDirectory_);
}

std::string SettingsDialog::soundFile() const {
    return toSettingsText(soundText());
}

void SettingsDialog::loadSettings() {
    const std::string path = settingsFilePath();
    std::string value;
    // It ends holding the password, which may be kept in the clear.
    const util::WipeOnExit wipeValue{&value};
    util::settingsFileRoutine(path, settings::kSection, settings::kDataUrlKey, "", kRead, value);
    const QString address = fromSettingsText(value);
    util::settingsFileRoutine(path, settings::kSection, settings::kRefreshKey, "10", kRead, value);
    const QString period = fromSettingsText(value);
    util::settingsFileRoutine(path, settings::kSection, settings::kAudioKey, "", kRead, value);
    const QString sound = soundPathInSystemForm(fromSettingsText(value));
    util::settingsFileRoutine(path, settings::kSection, settings::kPasswordKey, "", kRead, value);
    const platform::OpenedPassword opened = platform::openPassword(value);
    if (addressField_) {
        addressField_->setText(address);
        periodField_->setText(period);
        soundField_->setText(sound);
        passwordField_->setText(fromSecretText(opened.plain));
    } else {
        unmade_ = UnmadeFields{address, period, sound, opened.plain};
    }
    const bool unopened = opened.status == platform::OpenedPassword::Status::StoreUnavailable ||
                          opened.status == platform::OpenedPassword::Status::CannotOpen;
    unopenedStoredPassword_ = unopened ? value : std::string();

    applyPeriod();
    applyAddress();

    // A password found in the clear does not stay so until the next save:
    // it is sealed and written back now, the rest of the file as it was.
    if (opened.status == platform::OpenedPassword::Status::Plain && !opened.plain.empty()) {
        std::string unused;
        util::settingsFileRoutine(path, settings::kSection, settings::kPasswordKey,
                                  platform::sealPassword(opened.plain), kWrite, unused);
    }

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

void SettingsDialog::saveFieldsAndApply() {
    const std::string path = settingsFilePath();
    std::string unused;
    util::settingsFileRoutine(path, settings::kSection, settings::kDataUrlKey,
                              toSettingsText(addressText()), kWrite, unused);
    util::settingsFileRoutine(path, settings::kSection, settings::kRefreshKey,
                              toSettingsText(periodText()), kWrite, unused);
    util::settingsFileRoutine(path, settings::kSection, settings::kAudioKey,
                              toSettingsText(soundText()), kWrite, unused);
    // A stored password that could not be opened at load stays as it was
    // while the field is left empty: it may open again later.
    const util::SecretString password = passwordText();
    const std::string stored = (password.empty() && !unopenedStoredPassword_.empty())
                                   ? unopenedStoredPassword_
                                   : platform::sealPassword(password);
    util::settingsFileRoutine(path, settings::kSection, settings::kPasswordKey, stored, kWrite,
                              unused);
    if (stored != unopenedStoredPassword_) unopenedStoredPassword_.clear();

    applyAddress();
    applyPeriod();
}

void SettingsDialog::browseForSound() {
    buildControls();
    if (!soundFileDialog_) {
        soundFileDialog_ = new QFileDialog(this);
        soundFileDialog_->setObjectName("soundFileDialog");
        soundFileDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        // The chosen name need not belong to an existing file.
        soundFileDialog_->setFileMode(QFileDialog::AnyFile);
        soundFileDialog_->setNameFilter("wav (*.wav)");
    }
    if (soundFileDialog_->exec() != QDialog::Accepted) return;
    const QStringList chosen = soundFileDialog_->selectedFiles();
    if (chosen.isEmpty()) return;
    soundField_->setText(soundPathInSystemForm(QFileInfo(chosen.first()).absoluteFilePath()));
}

void SettingsDialog::applyPeriod() {
    notifier_.setPeriod(settings::pollPeriodMs(toSettingsText(periodText())));
}

void SettingsDialog::applyAddress() {
    notifier_.setAddress(settings::requestAddress(toSettingsText(addressText()), passwordText()));
}

}  // namespace settings

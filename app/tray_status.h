#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "app/pictures.h"
#include "notify/source_state.h"

class QTimer;

namespace platform {
class DesktopNotice;
class TrayIcon;
}  // namespace platform

namespace app {

// The tray icon tells how the data source stands: its picture and tooltip
// follow the source's state, and an outage that lasts, and its end, each
// post one desktop notice.
class TrayStatus : public QObject {
    Q_OBJECT
public:
    // Both must outlive this.
    TrayStatus(notify::SourceState& state, platform::TrayIcon& icon, QObject* parent = nullptr);
    ~TrayStatus() override;

    // A click on one of its notices.
    std::function<void()> onNoticeClicked;

    QString toolTip() const { return toolTip_; }
    TrayLook look() const { return picture_ ? picture_->first : TrayLook::Normal; }
    bool unseenMark() const { return picture_ && picture_->second; }

private:
    void show();
    void notice(notify::SourceState::Notice notice);

    notify::SourceState& state_;
    platform::TrayIcon& icon_;
    platform::DesktopNotice* desktopNotice_;
    // Time alone moves the state on: it is looked at again then.
    QTimer* check_;
    std::optional<std::pair<TrayLook, bool>> picture_;
    QString toolTip_;
};

}  // namespace app

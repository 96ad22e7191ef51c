#include "app/tray_status.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "app/app_identity.h"
#include "app/notice_text.h"
#include "app/pictures.h"
#include "app/source_status_text.h"
#include "platform/session/desktop_notice.h"
#include "platform/tray/tray_icon.h"
#include "util/handler_guard.h"

namespace app {
namespace {

TrayLook lookOf(notify::SourceState::Health health) {
    switch (health) {
        case notify::SourceState::Health::Failing: return TrayLook::Failing;
        case notify::SourceState::Health::NotPolling: return TrayLook::NotPolling;
        case notify::SourceState::Health::Waiting:
        case notify::SourceState::Health::Answering: break;
    }
    return TrayLook::Normal;
}

}  // namespace

TrayStatus::TrayStatus(notify::SourceState& state, platform::TrayIcon& icon, QObject* parent)
    : QObject(parent),
      state_(state),
      icon_(icon),
      desktopNotice_(new platform::DesktopNotice(this)),
      check_(new QTimer(this)) {
    check_->setSingleShot(true);
    connect(check_, &QTimer::timeout, this, util::guarded([this] { state_.check(); }));
    desktopNotice_->setImage(mainIconImage(kNoticeImageSize));
    desktopNotice_->onClicked = [this] {
        if (onNoticeClicked) onNoticeClicked();
    };
    state_.onChange = [this] { show(); };
    state_.onNotice = [this](notify::SourceState::Notice n) { notice(n); };
    show();
}

TrayStatus::~TrayStatus() {
    state_.onChange = nullptr;
    state_.onNotice = nullptr;
}

void TrayStatus::show() {
    // The same picture is not set again: a tray host would fetch and redraw it.
    const std::pair<TrayLook, bool> picture{lookOf(state_.health()), state_.unseenMessage().has_value()};
    if (picture_ != picture) {
        picture_ = picture;
        icon_.setIcon(trayIconPicture(picture.first, picture.second));
    }
    const QString toolTip = QString::fromStdString(trayToolTip(state_));
    if (toolTip != toolTip_) {
        toolTip_ = toolTip;
        icon_.setToolTip(toolTip_);
    }

    check_->stop();
    if (const auto next = state_.nextCheck()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - state_.now());
        check_->start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 24LL * 3600 * 1000)));
    }
}

void TrayStatus::notice(notify::SourceState::Notice notice) {
    const std::string body = notice == notify::SourceState::Notice::SourceDown
                                 ? sourceDownNotice(state_)
                                 : sourceBackNotice(state_);
    desktopNotice_->post(kMainWindowCaption, QString::fromStdString(noticeBody(body)));
}

}  // namespace app

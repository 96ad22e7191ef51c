#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Hears of a tray host coming, so that nobody has to keep asking: on Linux a
// status notifier watcher taking or changing its bus name or telling of a
// host's registration, and a new owner of the X tray selection announcing
// itself on the root window. Each look costs bus and X round trips on the
// user-interface thread, so what is heard only says when to look.
//
// onMaybeHost runs on the user-interface thread after the event loop has
// dealt with what told, once for a burst of such events.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    TrayHostWatch(QObject* parent, std::function<void()> onMaybeHost);
    ~TrayHostWatch() override;

    // How often to look all the same once the first wait is over: a safety
    // net for a host that comes in a way not heard of. Where nothing is
    // heard of (Windows), this is the only way a later host is found.
    static std::chrono::milliseconds lookAgainEvery();

private slots:
    void onHostRegistered();

private:
    void tell();

    struct NativeParts;
    std::function<void()> onMaybeHost_;
    std::unique_ptr<NativeParts> native_;
    bool told_ = false;
};

}  // namespace platform

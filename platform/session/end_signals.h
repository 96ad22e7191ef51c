#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns the end of the user's session into a signal on the user-interface
// thread, so the program can end through its normal release path: on Linux
// SIGTERM, SIGHUP and SIGINT (the session's end, a terminal closing, Ctrl+C),
// the last two only unless they were ignored at start (nohup);
// on Windows the logon's end itself, not the question whether it may end.
class EndSignals : public QObject {
    Q_OBJECT
public:
    // Takes the three signals at once, before the application object or any
    // connection exists: a signal that comes during start-up is kept until
    // an EndSignals object reports it. Call first thing in main.
    static void catchEarly();

    // Reports a signal caught since catchEarly(), or any later one, as soon
    // as an event loop runs (a start-up error box's loop included).
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void endRequested();

private:
    void drain();
    QSocketNotifier* notifier_ = nullptr;
    void* sessionWindow_ = nullptr;  // Windows: the hidden window that hears the logon's end
};

}  // namespace platform

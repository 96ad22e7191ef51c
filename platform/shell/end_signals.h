#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGHUP and SIGINT (the end of the user's session, a
// terminal closing, Ctrl+C) into a signal on the user-interface thread, so
// the program can end through its normal release path.
class EndSignals : public QObject {
    Q_OBJECT
public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

signals:
    void endRequested();

private:
    void drain();
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace platform

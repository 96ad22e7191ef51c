#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <string>
#include <utility>

#include "util/handler_guard.h"

namespace app {

// The application object. Every error raised inside a handler ends that
// handler at its boundary (util::guarded) and lands here, in one place,
// where the error box shows it; then the program goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // Runs a start-up step the way a handler runs: an error it raises is
    // shown in the error box and start-up goes on.
    template <typename Step>
    void runStep(Step&& step) {
        util::runGuarded(std::forward<Step>(step));
    }

    // Ends the program with code 0 as soon as it can: any event loop that
    // runs now (a start-up error box's included) returns, later ones return
    // at once, and main() skips the message loop. Errors raised from here on
    // go to the standard error stream instead of a box nobody should have
    // to dismiss.
    void requestEnd();
    bool endRequested() const { return endRequested_; }

    // The window the error box leaves uncovered: the main window, with the newest block.
    void keepErrorBoxesClearOf(QWidget* window) { keepErrorBoxesClearOf_ = window; }

    // The application title: names the single-instance lock and captions the error box.
    const std::string& title() const { return title_; }
    const std::string& executablePath() const { return executablePath_; }

private:
    static void showError(std::exception_ptr error);

    std::string executablePath_;
    std::string title_;
    bool endRequested_ = false;
    QPointer<QWidget> keepErrorBoxesClearOf_;
};

Application* application();

}  // namespace app

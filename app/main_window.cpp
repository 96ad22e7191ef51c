#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <chrono>

#include "app/about_page.h"
#include "app/app_identity.h"
#include "app/application.h"
#include "app/notice_text.h"
#include "app/pictures.h"
#include "app/spoken_alert.h"
#include "app/spoken_alert_text.h"
#include "app/window_reach.h"
#include "platform/memory/large_buffers.h"
#include "platform/instance/single_instance_guard.h"
#include "platform/session/desktop_notice.h"
#include "platform/session/display_server.h"
#include "platform/session/open_url.h"
#include "platform/sound/sound_player.h"
#include "platform/tray/tray_icon.h"
#include "platform/window/above_all.h"
#include "platform/window/bring_forward.h"
#include "platform/window/escape_closes.h"
#include "platform/window/keyboard_owner.h"
#include "platform/window/modal_show.h"
#include "platform/window/secondary_window.h"
#include "platform/window/stay_on_top.h"
#include "platform/window/window_look.h"
#include "platform/window/window_place.h"
#include "settings/settings_dialog.h"
#include "util/app_error.h"
#include "util/handler_guard.h"
#include "views/find/find_bar.h"
#include "views/message_list_window.h"
#include "views/printing.h"
#include "views/text_view/scroll_to_end.h"
#include "views/text_view/text_box_lines.h"
#include "views/text_view/text_view.h"

namespace app {

MainWindow::MainWindow() : QWidget(nullptr, Qt::Window) {
    setObjectName("mainWindow");
    setWindowTitle(kMainWindowCaption);
    setWindowIcon(mainIconPicture());
    // Fixed single-line border: window menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    platform::applyDialogLook(this);
    setFixedSize(400, 200);
    move(0, 0);
    buildControls();
    platform::fitToDesktopFont(this);
    platform::closeOnEscape(this, [this] { return findBar_->closeIfOpen(); });

    buildTrayMenu();
    buildTrayIcon();

    waylandSession_ = platform::waylandSession(platform::displayEnvironment());
    desktopNotice_ = new platform::DesktopNotice(this);
    desktopNotice_->setImage(mainIconImage(kNoticeImageSize));
    desktopNotice_->onClicked = [this] { showFromTray(); };

    instanceGuard_ = std::make_unique<platform::SingleInstanceGuard>();
    instanceGuard_->applicationTitle = application()->title();
    instanceGuard_->bringRunningCopyForward = true;
    instanceGuard_->bringForward = platform::bringForwardWindowTitled;
    // Another copy runs: end before the first tick, showing nothing.
    instanceGuard_->endThisCopy = [] { application()->requestEnd(); };
    instanceGuard_->onLaterCopyStarted = [this] { reach_->laterCopyStarted(); };

    application()->keepErrorBoxesClearOf(this);
    application()->runStep([this] { startUp(); });
}

MainWindow::~MainWindow() {
    delete reach_;
    delete trayIcon_;
    delete trayMenu_;
}

void MainWindow::buildTrayIcon() {
    // At login the panel may come after the program: the icon waits a
    // bounded time for a tray host, polling does not.
    constexpr std::chrono::seconds kTrayHostWait{15};
    trayIcon_ = new platform::TrayIcon(this);
    trayIcon_->setIcon(trayIconPicture());
    trayIcon_->setMenu(trayMenu_);
    trayIcon_->onClick = [this] { showFromTray(); };
    reach_ = new WindowReach(this, buttonBar_, trayMenu_, *trayIcon_, [this] { showFromTray(); });
    trayIcon_->setIconVisible(true);
    trayIcon_->attachWhenHostReady(kTrayHostWait);
}

void MainWindow::setOtherWindows(views::MessageListWindow& messageList,
                                 settings::SettingsDialog& settingsDialog) {
    messageList_ = &messageList;
    settingsDialog_ = &settingsDialog;
    platform::makeSecondaryWindow(messageList_, this);
    platform::makeSecondaryWindow(settingsDialog_, this);
}

void MainWindow::buildControls() {
    buttonBar_ = new QWidget(this);
    buttonBar_->setObjectName("buttonBar");
    buttonBar_->setGeometry(0, 0, 400, 29);

    printButton_ = new QToolButton(buttonBar_);
    printButton_->setObjectName("printButton");
    printButton_->setGeometry(4, 4, 21, 21);
    printButton_->setIcon(printerPicture());
    printButton_->setIconSize(QSize(17, 17));
    printButton_->setToolTip(QString::fromUtf8("Εκτύπωση"));
    // A screen reader reads a control's name, never its tool tip; the name is
    // English so that an English voice says it as a word.
    printButton_->setAccessibleName("Print");
    printButton_->setAccessibleDescription("Prints the lines of the text box on the default printer");
    connect(printButton_, &QToolButton::clicked, this, util::guarded([this] { print(); }));

    // Read-only, wrapped at its width. It keeps every block shown during the
    // run, newest on top, as their bytes and an index of their lines.
    alertTextBox_ = new views::TextView(this);
    alertTextBox_->setObjectName("alertTextBox");
    alertTextBox_->setGeometry(0, 29, 400, 171);
    alertTextBox_->setAccessibleName("Newest messages");
    alertTextBox_->setAccessibleDescription("The newest message block on top, the older ones below it");

    // Tab order: the text box first, then the bar with its button.
    setTabOrder(alertTextBox_, printButton_);
    findBar_ = views::addFindBar(this, alertTextBox_);

    // Over the bar's empty right part; it shows nothing there.
    spokenAlert_ = new SpokenAlert(this);
    spokenAlert_->setGeometry(30, 0, 370, 29);
}

void MainWindow::buildTrayMenu() {
    // No parent: a modal window disables the main window and would disable
    // a child menu with it, but the tray menu must stay usable.
    trayMenu_ = new QMenu;
    trayMenu_->setObjectName("trayMenu");
    const auto addEntry = [this](const char* caption, void (MainWindow::*handler)()) {
        connect(trayMenu_->addAction(caption), &QAction::triggered, this,
                util::guarded([this, handler] { (this->*handler)(); }));
    };
    addEntry("Messages list", &MainWindow::showMessageList);
    addEntry("Settings", &MainWindow::openSettings);
    addEntry("About", &MainWindow::showAbout);
    addEntry("Exit", &MainWindow::exitProgram);
}

void MainWindow::startUp() {
    // A guard that finds nowhere to keep its lock reports it, and this copy
    // ends as a second copy does; the other steps run all the same.
    std::string lockProblem;
    try {
        instanceGuard_->setEnabled(true);
    } catch (const util::AppError& e) {
        lockProblem = e.what();
    }
    applicationDirectory_ = app::applicationDirectory(application()->executablePath());
    exitChosen_ = false;
    if (!lockProblem.empty()) throw util::AppError(lockProblem);
}

void MainWindow::showFromTray() {
    if (onShownByUser) onShownByUser();
    trayIcon_->showWindow();
}

void MainWindow::exitProgram() {
    exitChosen_ = true;
    close();
}

void MainWindow::showAbout() {
    for (const std::string& page : aboutPageCandidates(applicationDirectory_)) {
        if (QFileInfo(QString::fromStdString(page)).isFile()) {
            platform::openLocalFile(page);
            return;
        }
    }
}

void MainWindow::showMessageList() {
    if (onShownByUser) onShownByUser();
    views::scrollToEnd(messageList_->messagesBox());
    platform::showModal(messageList_);
}

void MainWindow::openSettings() {
    platform::showModal(settingsDialog_);
    settingsDialog_->saveFieldsAndApply();
}

void MainWindow::print() {
    views::printTextBoxLines(alertTextBox_);
}

void MainWindow::clearHighlight() {
    const QPalette theme = QApplication::palette();
    setAlertColours(theme.color(QPalette::Base), theme.color(QPalette::Text));
}

void MainWindow::beep() {
    platform::beep();
}

void MainWindow::playSound() {
    platform::playSoundFile(settingsDialog_->soundFile());
}

void MainWindow::showListText(std::string response, ListTextConversion convert,
                              std::function<void()> shown) {
    views::setBoxTextInBackground(messageList_->messagesBox(), std::move(response),
                                  std::move(shown), std::move(convert));
}

void MainWindow::visitListTextFromEnd(const TextVisitor& visit) {
    messageList_->messagesBox()->visitPartsFromEnd(visit);
}

void MainWindow::showNewestBlocks(const std::vector<ListLines>& blocks) {
    std::vector<views::LinesFromEnd> runs;
    runs.reserve(blocks.size());
    for (const ListLines& block : blocks) runs.push_back({block.count, block.after});
    views::putLastLinesOnTop(messageList_->messagesBox(), runs, alertTextBox_);
    // Whatever was scrolled to before, the newest block's first line shows.
    alertTextBox_->scrollToTop();
    const int newestLines = blocks.empty() ? 0 : blocks.back().count;
    // The newest block went on top as one part: its bytes are read in place.
    std::string joined;
    std::optional<std::string_view> block = alertTextBox_->linesBytes(0, newestLines);
    if (!block) {
        for (int i = 0; i < newestLines; ++i) joined.append(alertTextBox_->lineBytes(i)).append("\n");
        block = joined;
    }
    spokenAlert_->setText(spokenAlertText(windowTitle().toStdString(), *block));
    // The desktop notice an alert posts carries the block's first lines.
    newestBlockNotice_ =
        noticeBody(newestLines, [this](int i) { return alertTextBox_->lineBytes(i); });
    // The texts this alert replaced are freed by now: their pages go back
    // rather than stay in the heap, one alert after another.
    platform::returnFreePagesToTheSystem();
}

void MainWindow::highlight() {
    // Black on yellow whatever the theme: a dark theme's light text on
    // yellow could hardly be read.
    setAlertColours(QColor(255, 255, 0), QColor(0, 0, 0));
}

void MainWindow::showWindow() {
    const QString notice = QString::fromStdString(newestBlockNotice_);
    if (waylandSession_) {
        // Wayland compositors ignore a raise request on an open window but
        // bring a freshly shown one forward; the notice reaches the user
        // even where the window stays covered.
        if (isVisible() && !isActiveWindow()) trayIcon_->hideWindow();
        desktopNotice_->post(windowTitle(), notice);
    } else {
        // Elsewhere the window is enough, but a desktop that lists missed
        // notices lists this one too, for whoever was away.
        desktopNotice_->askServer([this, notice](const platform::DesktopNotice::Server& server) {
            std::vector<std::string> capabilities;
            for (const QString& c : server.capabilities) capabilities.push_back(c.toStdString());
            if (keepsNoticeHistory(server.name.toStdString(), capabilities))
                desktopNotice_->post(windowTitle(), notice,
                                     platform::DesktopNotice::Stay::IntoHistory);
        });
    }
    // Above every window, the program's own included. A window that is up is
    // raised before it is activated, which would bring the windows it owns
    // up with it; a hidden one once it is up (keepAbove), as a window the
    // window manager did not know at its mapping may get the focus there.
    if (isVisible()) platform::raiseAboveAllWindows(this);
    // Keys being typed into another program go on reaching it; otherwise
    // they go to the new block, wherever the focus was left before.
    if (platform::keyboardWithAnotherProgram()) {
        platform::showWithoutActivating(this);
    } else {
        trayIcon_->showWindow();
    }
    alertTextBox_->setFocus(Qt::OtherFocusReason);
    spokenAlert_->speak();
}

void MainWindow::keepAbove() {
    platform::keepAboveOtherWindows(this);
    platform::raiseAboveAllWindows(this);
}

void MainWindow::centre() {
    platform::centreOnPrimaryScreen(this);
}

void MainWindow::setAlertColours(const QColor& background, const QColor& text) {
    // Only the text area changes colour. A new palette on the whole box
    // would reach its scroll bar, whose pictures the style keeps per
    // palette: one more set of them for every alert.
    QWidget* area = alertTextBox_->viewport();
    QPalette palette = area->palette();
    if (palette.color(QPalette::Base) == background && palette.color(QPalette::Text) == text) return;
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, text);
    area->setPalette(palette);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exitChosen_) {
        event->ignore();
        reach_->closeWithoutExit();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

}  // namespace app

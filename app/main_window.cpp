#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include "app/application.h"
#include "app/pictures.h"
#include "app/product_page.h"
#include "notify/last_block.h"
#include "notify/utf8_conversion.h"
#include "platform/fetch/fetcher.h"
#include "platform/instance/single_instance_guard.h"
#include "platform/shell/app_identity.h"
#include "platform/shell/bring_forward.h"
#include "platform/shell/modal_show.h"
#include "platform/shell/open_url.h"
#include "platform/shell/stay_on_top.h"
#include "platform/shell/window_look.h"
#include "platform/shell/window_place.h"
#include "platform/sound/sound_player.h"
#include "platform/timer/poll_timer.h"
#include "platform/tray/tray_icon.h"
#include "settings/settings_window.h"
#include "util/app_error.h"
#include "util/scroll_to_end.h"
#include "util/text_box_lines.h"
#include "views/message_list_window.h"
#include "views/printing.h"

Tmainwindow* mainwindow = nullptr;

namespace {
constexpr std::uint32_t kStartPeriodMs = 10000;
}

Tmainwindow::Tmainwindow() : QWidget(nullptr, Qt::Window) {
    mainwindow = this;
    setObjectName("mainwindow");
    setWindowTitle("Veltrask - Morvane systems");
    setWindowIcon(app::mainIconPicture());
    // Fixed single-line border: window menu, minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    platform::applyDialogLook(this);
    setFixedSize(400, 200);
    move(0, 0);
    buildControls();

    Timer1 = new platform::PollTimer(kStartPeriodMs, this);
    Timer1->onTick = [this] { Timer1Timer(); };
    HTTPGet1 = new platform::Fetcher(this);
    HTTPGet1->onResponse = [this](platform::Fetcher* sender, const std::string& result) {
        HTTPGet1DoneString(sender, result);
    };

    buildTrayMenu();
    CoolTrayIcon1 = new platform::TrayIcon(this);
    CoolTrayIcon1->setIcon(app::trayIconPicture());
    CoolTrayIcon1->setMenu(PopupMenu1);
    CoolTrayIcon1->onClick = [this] { CoolTrayIcon1Click(); };
    CoolTrayIcon1->setIconVisible(true);

    XJustOne1 = new platform::SingleInstanceGuard;
    XJustOne1->applicationTitle = app::application()->title();
    XJustOne1->bringRunningCopyForward = true;
    XJustOne1->bringForward = platform::bringForwardWindowTitled;
    // Another copy runs: end before the first tick, showing nothing.
    XJustOne1->endThisCopy = [] { app::application()->requestEnd(); };

    app::application()->runStep([this] { FormCreate(); });
}

Tmainwindow::~Tmainwindow() {
    delete CoolTrayIcon1;
    delete PopupMenu1;
    delete XJustOne1;
    mainwindow = nullptr;
}

void Tmainwindow::buildControls() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 400, 29);

    Button7 = new QToolButton(Panel1);
    Button7->setObjectName("Button7");
    Button7->setGeometry(4, 4, 21, 21);
    Button7->setIcon(QIcon(app::printerPicture()));
    Button7->setIconSize(QSize(17, 17));
    Button7->setToolTip(QString::fromUtf8("Εκτύπωση"));
    connect(Button7, &QToolButton::clicked, this, [this] { Button7Click(); });

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(0, 29, 400, 171);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The text only ever grows for the whole run: keep no undo steps of it.
    Memo1->document()->setUndoRedoEnabled(false);

    // Tab order: the text box first, then the panel with its button.
    setTabOrder(Memo1, Button7);
}

void Tmainwindow::buildTrayMenu() {
    // No parent: a modal window disables the main window and would disable
    // a child menu with it, but the tray menu must stay usable.
    PopupMenu1 = new QMenu;
    PopupMenu1->setObjectName("PopupMenu1");
    N3 = PopupMenu1->addAction("Messages list");
    N4 = PopupMenu1->addAction("Settings");
    N2 = PopupMenu1->addAction("About");
    N1 = PopupMenu1->addAction("Exit");
    connect(N3, &QAction::triggered, this, [this] { N3Click(); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
}

void Tmainwindow::FormCreate() {
    // A guard that finds nowhere to keep its lock reports it, and this copy
    // ends as a second copy does; the other steps run all the same.
    std::string lockProblem;
    try {
        XJustOne1->setEnabled(true);
    } catch (const util::AppError& e) {
        lockProblem = e.what();
    }
    applicationDirectory_ = platform::applicationDirectory(app::application()->executablePath());
    exitFlag_ = false;
    if (!lockProblem.empty()) throw util::AppError(lockProblem);
}

void Tmainwindow::CoolTrayIcon1Click() {
    CoolTrayIcon1->showWindow();
}

void Tmainwindow::Timer1Timer() {
    HTTPGet1->fetch();
}

void Tmainwindow::HTTPGet1DoneString(platform::Fetcher*, const std::string& Result) {
    setMemoBackground(QApplication::palette().color(QPalette::Base));
    if (!changes_.takeResponse(Result)) return;

    platform::beep();
    platform::playSoundFile(settingswindow->setsound->text().toStdString());

    // A text that is not UTF-8 empties the list, and nothing is copied.
    QPlainTextEdit* list = messagelist->Memo1;
    util::setBoxText(list, notify::convertFromUtf8(Result).value_or(std::string()));

    // The newest block, as the list displays it, goes on top in its own order.
    std::string block;
    for (const std::string& line : notify::lastBlockLines(
             [list](const auto& visit) { util::visitDisplayedLinesFromEnd(list, visit); })) {
        block += line + "\n";
    }
    QTextCursor top(Memo1->document());
    top.movePosition(QTextCursor::Start);
    top.insertText(QString::fromStdString(block));

    setMemoBackground(QColor(255, 255, 0));
    CoolTrayIcon1->showWindow();
    platform::keepAboveOtherWindows(this);
    platform::centreOnPrimaryScreen(this);
}

void Tmainwindow::setMemoBackground(const QColor& colour) {
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, colour);
    Memo1->setPalette(pal);
}

void Tmainwindow::N1Click() {
    exitFlag_ = true;
    close();
}

void Tmainwindow::N2Click() {
    platform::openUrl(app::kProductPage);
}

void Tmainwindow::N3Click() {
    util::scrollToEnd(messagelist->Memo1);
    platform::showModal(messagelist);
}

void Tmainwindow::N4Click() {
    platform::showModal(settingswindow);
    settingswindow->saveFieldsAndApply();
}

void Tmainwindow::Button7Click() {
    views::printTextBoxLines(Memo1);
}

void Tmainwindow::closeEvent(QCloseEvent* event) {
    if (!exitFlag_) {
        event->ignore();
        CoolTrayIcon1->hideWindow();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

#include "platform/shell/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

QRect desktopRect() {
    QRect all;
    for (QScreen* s : QGuiApplication::screens()) all = all.united(s->geometry());
    return all;
}

}  // namespace

void centreOnDesktop(QWidget* window) {
    const QRect desk = desktopRect();
    const QSize outer = window->frameGeometry().size();
    const int left = std::max(desk.left(), desk.width() / 2 + desk.left() - outer.width() / 2);
    const int top = std::max(desk.top(), desk.height() / 2 + desk.top() - outer.height() / 2);
    window->move(left, top);
}

void centreOnPrimaryScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize outer = window->frameGeometry().size();
    window->move((screen->size().width() - outer.width()) / 2,
                 (screen->size().height() - outer.height()) / 2);
}

}  // namespace platform

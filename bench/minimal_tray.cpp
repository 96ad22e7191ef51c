// The yardstick of start-up and idle memory: the least a Qt tray program
// does (an application, a painted icon, a menu of four actions).
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(4, 4, 24, 24, Qt::darkBlue);
    QMenu menu;
    for (const char* name : {"Open", "Settings", "About", "Exit"}) menu.addAction(name);
    QSystemTrayIcon icon{QIcon(picture)};
    icon.setContextMenu(&menu);
    icon.show();
    return app.exec();
}

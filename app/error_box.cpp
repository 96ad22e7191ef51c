#include "app/error_box.h"

#include <QMessageBox>

#include "app/error_text.h"

namespace app {

void showErrorBox(const std::string& caption, const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(errorBoxText(message)), QMessageBox::Ok);
    // Messages can carry text from outside (paths, server data): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setObjectName("errorBox");
    // The main window stays above other windows after an alert; the box must not open under it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

}  // namespace app

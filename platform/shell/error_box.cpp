#include "platform/shell/error_box.h"

#include <QMessageBox>

#include "platform/shell/error_text.h"

namespace platform {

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

}  // namespace platform

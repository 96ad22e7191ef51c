// Writes the program's icon files at build time:
//   veltrask_icon_files FOLDER
//     an icon-theme tree: <folder>/hicolor/<n>x<n>/apps/veltrask.png for each
//     size, and <folder>/hicolor/scalable/apps/veltrask.svg. The pictures are
//     the ones the program draws for its tray icon, so the installed icon
//     matches it.
//   veltrask_icon_files --ico FILE
//     the Windows program file's icon: the main icon at every size Windows
//     shows a program at, the largest as PNG.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "app/icon_file.h"
#include "app/pictures.h"

namespace {

int writeIconTheme(const QString& folder) {
    const QString root = folder + "/hicolor/";
    for (int size : app::kIconSizes) {
        const QString sizeFolder = root + QString("%1x%1/apps").arg(size);
        if (!QDir().mkpath(sizeFolder) ||
            !app::programIconImage(size).save(sizeFolder + "/veltrask.png")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(sizeFolder));
            return 1;
        }
    }
    const QString scalable = root + "scalable/apps";
    QFile svg(scalable + "/veltrask.svg");
    if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(app::programIconSvg().toUtf8()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}

app::IconPicture iconPicture(int size) {
    const QImage image = app::mainIconImage(size).convertToFormat(QImage::Format_ARGB32);
    app::IconPicture picture;
    picture.size = size;
    if (size == 256) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        picture.png = png.data().toStdString();
        return picture;
    }
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        picture.argb.insert(picture.argb.end(), row, row + size);
    }
    return picture;
}

int writeProgramIcon(const QString& path) {
    std::vector<app::IconPicture> pictures;
    for (int size : app::kProgramFileIconSizes) pictures.push_back(iconPicture(size));
    const std::string bytes = app::iconFile(pictures);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return writeIconTheme(QString::fromLocal8Bit(argv[1]));
    if (argc == 3 && std::strcmp(argv[1], "--ico") == 0)
        return writeProgramIcon(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: %s FOLDER | --ico FILE\n", argv[0]);
    return 2;
}

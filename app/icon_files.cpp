// Writes the program's icon into an icon-theme tree at build time:
// <folder>/hicolor/<n>x<n>/apps/veltrask.png for each size, and
// <folder>/hicolor/scalable/apps/veltrask.svg. The pictures are the ones
// the program draws for its tray icon, so the installed icon matches it.
#include <QDir>
#include <QFile>
#include <cstdio>

#include "app/pictures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + "/hicolor/";
    for (int size : app::kIconSizes) {
        const QString folder = root + QString("%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) || !app::programIconImage(size).save(folder + "/veltrask.png")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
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

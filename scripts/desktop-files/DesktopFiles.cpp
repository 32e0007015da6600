// Writes the desktop files of a user install of the program it is built
// with (scripts/install-user runs it):
//
//   quillet-desktop-files version            the program's version
//   quillet-desktop-files identifier         its desktop identifier
//   quillet-desktop-files icons DIR          DIR/hicolor/<n>x<n>/apps/<identifier>.png
//   quillet-desktop-files entry FILE EXEC    a desktop entry starting EXEC

#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "app/AppIcon.h"
#include "platform/app/AppInfo.h"
#include "platform/login/AutostartEntry.h"

namespace {

// The sizes of the hicolor theme's fixed-size folders that desktops use.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

int fail(const QString& message) {
    std::fprintf(stderr, "quillet-desktop-files: %s\n", qPrintable(message));
    return 1;
}

int writeIcons(const QString& dir) {
    for (int side : kIconSizes) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(dir).arg(side);
        if (!QDir().mkpath(folder)) return fail(QStringLiteral("cannot make %1").arg(folder));
        const QString path = folder + QLatin1Char('/') + quillet::AppInfo::bundleIdentifier() + QStringLiteral(".png");
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !quillet::AppIcon::image(side).save(&file, "PNG") || !file.commit()) {
            return fail(QStringLiteral("cannot write %1").arg(path));
        }
    }
    return 0;
}

int writeEntry(const QString& path, const QString& exec) {
    if (!QDir::isAbsolutePath(exec)) return fail(QStringLiteral("the program's path must be absolute"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return fail(QStringLiteral("cannot make the folder of %1").arg(path));
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=%1\n"
                             "Exec=%2\n"
                             "Icon=%3\n"
                             "Terminal=false\n"
                             "StartupNotify=false\n"
                             "Categories=Office;Calendar;\n")
                             .arg(quillet::AppInfo::displayName(), quillet::AutostartEntry::execValue(exec),
                                  quillet::AppInfo::bundleIdentifier());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        return fail(QStringLiteral("cannot write %1").arg(path));
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: quillet-desktop-files version | identifier | icons DIR | entry FILE EXEC\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The icon is drawn into images: no display, no platform plugin.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("version")}) {
        std::printf("%s\n", qPrintable(quillet::AppInfo::shortVersion()));
        return 0;
    }
    if (args == QStringList{QStringLiteral("identifier")}) {
        std::printf("%s\n", qPrintable(quillet::AppInfo::bundleIdentifier()));
        return 0;
    }
    if (args.size() == 2 && args.at(0) == QStringLiteral("icons")) return writeIcons(args.at(1));
    if (args.size() == 3 && args.at(0) == QStringLiteral("entry")) return writeEntry(args.at(1), args.at(2));
    return usage();
}

// store-generate DIR [YYYY-MM-DD]: writes the benchmark's store tree into
// DIR (for timing other tools, such as khal, on the same files).

#include <QCoreApplication>
#include <cstdio>

#include "StoreTreeGenerator.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: store-generate DIR [YYYY-MM-DD]\n");
        return 2;
    }
    const QDate today = args.size() > 2 ? QDate::fromString(args[2], QStringLiteral("yyyy-MM-dd")) : QDate(2025, 6, 15);
    const int n = quillet::bench::generateStoreTree(args[1], today);
    if (n < 0) {
        std::fprintf(stderr, "store-generate: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    std::printf("%d files\n", n);
    return 0;
}

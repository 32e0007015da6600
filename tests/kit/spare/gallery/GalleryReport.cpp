/*
 * Writes reports to standard output once enabled, flushing after each line so that a reader on a
 * pipe gets it immediately.
 */
#include "GalleryReport.h"

#include <cstdio>

namespace quillet::gallery {
namespace {
bool reporting = false;
}

void enableReports(bool enabled) { reporting = enabled; }

void report(const QString& line) {
    if (!reporting) return;
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace quillet::gallery

#pragma once

// What the gallery tells a test that drives it (with --commands): one line
// on standard output per thing that happened ("inside true",
// "settled bottomRight eDP-1"). Without --commands it says nothing.

#include <QString>

namespace quillet::gallery {

void enableReports(bool enabled);
void report(const QString& line);

}  // namespace quillet::gallery

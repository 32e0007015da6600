#!/bin/sh
# The layering check passes on the repository and fails, naming the file and
# the line, on includes and imports planted against the layers.
set -eu
repo="$1"
check="$repo/scripts/check-layers"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

"$check" --root "$repo" || fail "the repository itself does not pass"

mkdir -p "$tree/src/calendar" "$tree/src/agenda" "$tree/src/app/panel" "$tree/src/app/tray" "$tree/src/app/alerts"
echo 'qt_add_qml_module(quillet_app_panel URI Quillet.App.Panel VERSION 1.0)' > "$tree/src/app/panel/CMakeLists.txt"
echo 'qt_add_qml_module(quillet_agenda URI Quillet.Agenda VERSION 1.0)' > "$tree/src/agenda/CMakeLists.txt"
printf '#include "platform/store/EventStore.h"\n#include "calendar/AgendaEvent.h"\n' > "$tree/src/calendar/Good.cpp"
printf '#include "app/panel/PanelTheme.h"\n#include "agenda/MonthGrid.h"\n' > "$tree/src/app/tray/Good.cpp"
printf 'import QtQuick\nimport Quillet.Agenda\n' > "$tree/src/app/panel/Good.qml"
"$check" --root "$tree" || fail "includes along the layers are refused"

# A wrong-way include, a QML import against the layers, and two rooms of one
# level that must not use each other.
printf '#include <vector>\n\n#include "app/tray/StatusIcon.h"\n' > "$tree/src/calendar/Wrong.cpp"
printf 'import QtQuick\nimport Quillet.App.Panel\n' > "$tree/src/agenda/Wrong.qml"
printf '#include "app/tray/StatusMenu.h"\n' > "$tree/src/app/alerts/Wrong.h"
if out=$("$check" --root "$tree" 2>&1); then
    fail "planted wrong-way includes pass"
fi
for expected in "src/calendar/Wrong.cpp:3: calendar must not use app/tray" \
                "src/agenda/Wrong.qml:2: agenda must not use app/panel" \
                "src/app/alerts/Wrong.h:1: app/alerts must not use app/tray"; do
    echo "$out" | grep -qF "$expected" || fail "no report \"$expected\" in: $out"
done
echo "$out" | grep -q "Good" && fail "an include along the layers was reported: $out"
echo "ok"

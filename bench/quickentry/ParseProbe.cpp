// parse-probe --now YYYY-MM-DDTHH:MM:SS --tz ZONE [--locale ID]
//
// Reads typed quick-entry lines from standard input, one a line, and prints
// for each the draft that the rules alone make (no language model), as one
// JSON object a line:
//   {"kind": "event"|"reminder", "title": …, "start": …, "end": …, "allDay": true|false}
// or null when there is none. Times are in ZONE as YYYY-MM-DDTHH:MM; all-day
// items give days as YYYY-MM-DD with the end as the exclusive end date; an
// undated reminder's start and end are null. The median over the lines of
// the time to parse and resolve a line goes to standard error; each line's
// time is its steady cost as at a keystroke: the median of five runs after
// one untimed run (which warms the caches and the pattern compiler).

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/format/CalendarContext.h"
#include "platform/model/GenerationSchema.h"
#include "quickentry/DateTextParser.h"
#include "quickentry/EventResolver.h"

using namespace quillet;

namespace {

int usage() {
    std::fprintf(stderr, "usage: parse-probe --now YYYY-MM-DDTHH:MM:SS --tz ZONE [--locale ID] < lines\n");
    return 2;
}

QByteArray quoted(const QDateTime& t, const QTimeZone& zone, const char* format) {
    return '"' + t.toTimeZone(zone).toString(QString::fromLatin1(format)).toUtf8() + '"';
}

QByteArray draftJson(const std::optional<EventDraft>& draft, const QTimeZone& zone,
                     const format::CalendarContext& calendar) {
    if (!draft) return "null";
    QByteArray start = "null";
    QByteArray end = "null";
    if (draft->isAllDay) {
        start = quoted(draft->start, zone, "yyyy-MM-dd");
        const QDateTime last = calendar.startOfDay(draft->end);
        end = quoted(calendar.adding(format::Unit::Day, 1, last).value_or(last), zone, "yyyy-MM-dd");
    } else if (!(draft->isUndated && draft->kind == EventDraft::Kind::reminder)) {
        start = quoted(draft->start, zone, "yyyy-MM-dd'T'HH:mm");
        end = quoted(draft->end, zone, "yyyy-MM-dd'T'HH:mm");
    }
    return QByteArray(R"({"kind": ")") + (draft->kind == EventDraft::Kind::reminder ? "reminder" : "event") +
           R"(", "title": )" + model::jsonString(draft->title) + R"(, "start": )" + start + R"(, "end": )" + end +
           R"(, "allDay": )" + (draft->isAllDay ? "true" : "false") + '}';
}

}  // namespace

int main(int argc, char** argv) {
    QString nowText, zoneId, localeId = QStringLiteral("en_US");
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        if (arg == "--now") nowText = QString::fromUtf8(argv[++i]);
        else if (arg == "--tz") zoneId = QString::fromUtf8(argv[++i]);
        else if (arg == "--locale") localeId = QString::fromUtf8(argv[++i]);
        else return usage();
    }
    const QTimeZone zone(zoneId.toUtf8());
    if (nowText.isEmpty() || !zone.isValid()) return usage();
    const QDateTime wall = QDateTime::fromString(nowText, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    const QDateTime now = wall.isValid() ? QDateTime(wall.date(), wall.time(), zone) : QDateTime();
    if (!now.isValid()) return usage();

    const format::CalendarContext calendar(zone, localeId);
    const DateTextParser parser(calendar);
    EventResolver resolver;
    resolver.calendar = calendar;

    std::vector<double> micros;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString text = QString::fromUtf8(line.data(), qsizetype(line.size())).trimmed();
        const auto draftOf = [&] {
            return text.isEmpty() ? std::nullopt : resolver.resolve(text, parser.parse(text, now), std::nullopt, now);
        };
        const std::optional<EventDraft> draft = draftOf();
        std::array<double, 5> runs{};
        for (double& run : runs) {
            const auto began = std::chrono::steady_clock::now();
            const auto again = draftOf();
            run = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count();
            if (again != draft) std::fprintf(stderr, "parse-probe: a second parse differs\n");
        }
        std::sort(runs.begin(), runs.end());
        micros.push_back(runs[runs.size() / 2]);
        const QByteArray json = draftJson(draft, zone, calendar);
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        const size_t n = micros.size();
        const double median = n % 2 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
        std::fprintf(stderr, "median %.2f us per phrase over %zu phrases\n", median, n);
    }
    return 0;
}

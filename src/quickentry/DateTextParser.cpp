#include "quickentry/DateTextParser.h"

#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <cmath>

#include "quickentry/NumberWords.h"

namespace quillet {

namespace {

constexpr int kMaxMinutes = 10080;  // one week
constexpr int kMaxRangeDays = 366;

QRegularExpression compile(const QString& pattern) {
    QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid()) {
        qFatal("Quick-entry pattern does not compile: %s at %lld", qPrintable(re.errorString()),
               static_cast<long long>(re.patternErrorOffset()));
    }
    re.optimize();
    return re;
}

// The fixed patterns, compiled once per process.
struct Patterns {
    QRegularExpression reminderPrefix = compile(QStringLiteral(
        R"((?i)^\s*(?:remind\s+me(?:\s+to)?\s+|(?:reminder|task)\s*:\s*|to-?do\b\s*:?\s*))"));
    QRegularExpression forDuration = compile(QStringLiteral(
        R"((?i)\bfor\s+(\d+(?:\.\d+)?)\s*(minutes?|mins?|m|hours?|hrs?|h)\b)"));
    // "at 3" must not stop before the minutes of "at 2:30am": taking "at 2"
    // would leave ":" behind, and a time with minutes after "at" would not
    // count as a time alone (it would neither move to tomorrow once passed
    // nor go to the picked day).
    QRegularExpression time = compile(QStringLiteral(
        R"((?i)\b\d{1,2}(:\d{2})?\s*(am|pm|a\.m\.|p\.m\.)|\b\d{1,2}:\d{2}\b|\bat\s+\d{1,2}\b(?!:\d)|\bnoon\b|\bmidnight\b|\bmorning\b|\bafternoon\b|\bevening\b|\btonight\b)"));
    QRegularExpression explicitDate = compile(QStringLiteral(
        R"((?i)\b(?:jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)[a-z]*\.?\b|\b\d{4}\b|\b\d{1,2}[\/.]\d{1,2}\b)"));
    QRegularExpression rangeStart = compile(QStringLiteral(R"((?i)\b\d{1,2}(?::\d{2})?\s*(?:[-–]|to\b)\s*)"));
    QRegularExpression connectorOrSpace =
        compile(QStringLiteral(R"((?i)\b(?:at|from|to|until|till|through|thru)\b|@|[-–]|\s)"));
    QRegularExpression range = compile(QStringLiteral(R"((?i)[-–]|\b(?:to|until|till|through|thru)\b)"));
    QRegularExpression meal = compile(QStringLiteral(R"((?i)^(?:breakfast|brunch|lunch|dinner|supper)\b)"));
    QRegularExpression whiteSpaceRun = compile(QStringLiteral(R"(\s+)"));
};

const Patterns& patterns() {
    static const Patterns p;
    return p;
}

// "in 20 minutes", "in an hour and a half", "in 2 hours 15 minutes", "in
// twenty-five minutes", "in 2 hours' time". The "in" starts a word, after
// white space, a bracket, a quote or a comma alike ("(in 20 min)"), but not
// after a hyphen or a dash, where it ends a word of its own ("Check-in 2
// hours before" is no start two hours from now).
QString buildStartsInPattern() {
    const QString words = numberWordsLongestFirst().join(u'|');
    return QStringLiteral(R"((?i)\b(?<![-\x{2010}\x{2011}\x{2013}])in\s+(?<amount>\d+(?:\.\d+)?|half\s+an?\s|an?\s|)") + words +
           QStringLiteral(R"()\s*(?<unit>minutes?|mins?|hours?|hrs?|m|h))") +
           QStringLiteral(R"((?<half>\s+and\s+a\s+half)?(?:\s*(?:and\s+)?(?<minutes>\d+|)") + words +
           QStringLiteral(R"()\s*(?:minutes?|mins?|m))?)") +
           QStringLiteral(R"((?:['’]s?(?=\s+time\b))?(?:\s+time)?\b)");
}

// A plain decimal number: digits, optionally "." and more digits.
std::optional<double> readDecimal(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    qsizetype dot = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == '.' && dot < 0 && i > 0 && i + 1 < text.size()) {
            dot = i;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const double value = text.toString().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The value of an `amount` or `minutes` group.
std::optional<double> readAmount(const QString& group) {
    const QString text = group.toLower().trimmed();
    if (const auto number = readDecimal(text)) return number;
    if (text.startsWith(QLatin1String("half"))) return 0.5;
    if (text == QLatin1String("a") || text == QLatin1String("an")) return 1.0;
    QString collapsed = text;
    collapsed.replace(patterns().whiteSpaceRun, QStringLiteral(" "));
    if (const auto value = numberWordValue(collapsed)) return double(*value);
    return std::nullopt;
}

bool startsWithUnit(const QString& unit, char16_t letter) {
    return !unit.isEmpty() && unit.at(0).toLower().unicode() == letter;
}

// The first user-perceived character upper-cased, the rest as it is.
QString capitalizeFirst(const QString& text) {
    if (text.isEmpty()) return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = finder.toNextBoundary();
    if (end <= 0) end = 1;
    return text.left(end).toUpper() + text.mid(end);
}

// A recogniser's range that lies inside the text and cuts no character in two.
bool fitsText(const DateMatch& match, const QString& text) {
    if (match.position < 0 || match.length < 0 || match.position > text.size() ||
        match.length > text.size() - match.position) {
        return false;
    }
    const auto splitsPair = [&](qsizetype at) {
        return at > 0 && at < text.size() && text.at(at).isLowSurrogate() && text.at(at - 1).isHighSurrogate();
    };
    return !splitsPair(match.position) && !splitsPair(match.position + match.length);
}

DateTextParser::Recognizer recognizerIn(const format::CalendarContext& calendar) {
    return [recognizer = DateRecognizer(calendar)](const QString& text, const QDateTime& now) {
        return recognizer.firstMatch(text, now);
    };
}

}  // namespace

DateTextParser::DateTextParser()
    : DateTextParser(Recognizer([](const QString& text, const QDateTime& now) {
          return DateRecognizer(format::CalendarContext::current()).firstMatch(text, now);
      })) {}

DateTextParser::DateTextParser(const format::CalendarContext& calendar) : DateTextParser(recognizerIn(calendar)) {}

DateTextParser::DateTextParser(Recognizer recognizer)
    : startsInPattern_(compile(buildStartsInPattern())), recognizer_(std::move(recognizer)) {}

bool isConnectorWord(const QString& lowercaseWord) {
    static const QSet<QString> words = {
        QStringLiteral("at"),   QStringLiteral("on"),   QStringLiteral("for"), QStringLiteral("from"),
        QStringLiteral("by"),   QStringLiteral("this"), QStringLiteral("next"), QStringLiteral("the"),
        QStringLiteral("@"),    QStringLiteral("-"),    QStringLiteral("\u2013"),
    };
    return words.contains(lowercaseWord);
}

QString cleanTitle(const QString& text) {
    QStringList words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        // QChar::isSpace covers Unicode white space and line breaks; a
        // surrogate half is never white space.
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    while (!words.isEmpty() && isConnectorWord(words.last().toLower())) words.removeLast();
    while (!words.isEmpty() && isConnectorWord(words.first().toLower())) words.removeFirst();
    return words.join(u' ');
}

DateTextParser::Result DateTextParser::parse(const QString& typed, const QDateTime& now) const {
    const Patterns& p = patterns();
    Result result;
    QString text = typed;

    // 1. Reminder prefix.
    if (const auto m = p.reminderPrefix.match(text); m.hasMatch() && m.capturedEnd() < text.size()) {
        text.remove(m.capturedStart(), m.capturedLength());
        result.isReminder = true;
    }
    result.body = text;

    // 2. Duration after "for".
    if (const auto m = p.forDuration.match(text); m.hasMatch()) {
        if (const auto number = readDecimal(m.captured(1))) {
            const double minutes = startsWithUnit(m.captured(2), u'h') ? *number * 60 : *number;
            result.durationMinutes = int(std::min<double>(kMaxMinutes, minutes));
            text.remove(m.capturedStart(), m.capturedLength());
        }
    }

    // 3. Relative start.
    if (const auto m = startsInPattern_.match(text); m.hasMatch()) {
        const bool hasAmount = m.capturedStart(u"amount") >= 0;
        const bool hasUnit = m.capturedStart(u"unit") >= 0;
        const auto amount = hasAmount ? readAmount(m.captured(u"amount")) : std::nullopt;
        if (hasUnit && amount) {
            const double multiplier = startsWithUnit(m.captured(u"unit"), u'h') ? 60 : 1;
            double value = *amount * multiplier;
            if (m.capturedStart(u"half") >= 0) value += multiplier / 2;
            if (multiplier == 60 && m.capturedStart(u"minutes") >= 0) {
                if (const auto minutes = readAmount(m.captured(u"minutes"))) value += *minutes;
            }
            if (value > 0 && value <= kMaxMinutes) {
                result.startsIn = value * 60;
                text.remove(m.capturedStart(), m.capturedLength());
            }
        }
    }

    // 4. Date phrase.
    std::optional<DateMatch> match;
    if (recognizer_) match = recognizer_(text, now);
    if (match && match->date.isValid() && fitsText(*match, text)) {
        // 5. Facts of the phrase.
        const QString phrase = text.mid(match->position, match->length);
        result.hasTime = p.time.match(phrase).hasMatch();
        result.start = match->date;
        result.namesExplicitDate = p.explicitDate.match(phrase).hasMatch();
        if (result.hasTime) {
            QString rest = phrase;
            rest.remove(p.rangeStart);
            rest.remove(p.time);
            rest.remove(p.connectorOrSpace);
            result.isTimeOnly = rest.isEmpty() && !phrase.contains(QLatin1String("tonight"), Qt::CaseInsensitive);
        }
        if (match->duration > 0 && p.range.match(phrase).hasMatch()) {
            if (!result.hasTime) {
                result.rangeDays = int(std::min<double>(kMaxRangeDays, std::round(match->duration / 86400)));
            } else if (!result.durationMinutes) {
                result.durationMinutes = int(std::min<double>(kMaxMinutes, match->duration / 60));
                result.durationIsFromDate = true;
            }
        }

        // 6. Cut the phrase out; a leading meal word stays in the title.
        qsizetype cutStart = match->position;
        if (const auto meal = p.meal.match(phrase); meal.hasMatch()) cutStart += meal.capturedLength();
        text.replace(cutStart, match->position + match->length - cutStart, QStringLiteral(" "));
    }

    // 7. Title.
    result.title = cleanTitle(text);

    // 8. Reminder title.
    if (result.isReminder) {
        if (result.title.toLower().startsWith(QLatin1String("to "))) result.title.remove(0, 3);
        result.title = capitalizeFirst(result.title);
    }
    return result;
}

}  // namespace quillet

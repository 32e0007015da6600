/*
 * Finds the first date, time or span written in English in a text, and returns its start, duration
 * and the text range it covers. `firstMatch` splits the text with `tokenize`, which looks words up
 * in a shared keyword table, then asks `Grammar` for a phrase at each token in turn; the leftmost
 * one with a usable start wins. The grammar works on Gregorian dates relative to today and keeps
 * hours as typed, so the am/pm reading and the zone conversion come last. The order and separators
 * of numeric dates come from the locale's short date pattern, read in the constructor.
 */
#include "quickentry/DateRecognizer.h"

#include <QChar>
#include <QHash>
#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/format/DateFormatter.h"
#include "quickentry/NumberWords.h"

namespace quillet {

using format::CivilDate;

namespace {

// ---------------------------------------------------------------------------
// Gregorian day arithmetic. Typed dates are Gregorian whatever the user's
// calendar system; only turning a day and a wall time into an instant needs
// the zone, and that goes through the calendar context.

qint64 daysFromCivil(int year, int month, int day) {
    // Counts years from March, which puts the leap day at the end of a year and lets one formula
    // cover the month lengths. The result is days since 1970-01-01. That date itself gives y =
    // 1969, era = 4, yoe = 369, doy = 306 and doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const qint64 y = qint64(year) - (month <= 2 ? 1 : 0);
    // Rounds down for negative years as well; plain integer division rounds toward zero and would
    // make `yoe` negative.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(qint64 z) {
    // Undoes `daysFromCivil`. Day 0 becomes 719468, so era = 4 and doe = 135080; then yoe = 369,
    // doy = 306 and mp = 10, which is 1 January, and the year is 369 + 1600 + 1 = 1970.
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes the leap days out before dividing by 365; otherwise the last days of a four-year cycle
    // would spill into the next year.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    // `mp` counts from March: 0 to 9 are March to December, while 10 and 11 are January and
    // February, which belong to the next civil year.
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return CivilDate{int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `month` must be 1 to 12 because it indexes the table. `isValidDate` meets this by testing
    // the month before it calls here.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// 1 = Sunday … 7 = Saturday.
int weekdayOf(const CivilDate& d) {
    // Adding 7 keeps the remainder from going negative before 1970. Day 0 gives (0 + 7 + 4) % 7 +
    // 1 = 5, Thursday, and day -1 gives 4, Wednesday.
    const qint64 days = daysFromCivil(d.year, d.month, d.day);
    return int(((days % 7) + 7 + 4) % 7) + 1;  // 1970-01-01 was a Thursday
}

CivilDate addDays(const CivilDate& d, qint64 days) { return civilFromDays(daysFromCivil(d.year, d.month, d.day) + days); }

CivilDate addMonths(const CivilDate& d, qint64 months) {
    // Works on a running month number and then cuts the day to the length of the target month. For
    // 2026-01-31 plus one month the index is 24313, which is February 2026, and the day becomes
    // 28. A caller that must not have the day changed has to pass day 1.
    const qint64 index = qint64(d.year) * 12 + (d.month - 1) + months;
    const int year = int(index >= 0 ? index / 12 : (index - 11) / 12);
    const int month = int(index - qint64(year) * 12) + 1;
    return CivilDate{year, month, std::min(d.day, daysInMonth(std::max(year, 1), month))};
}

// The day `month`/`day` on or after `from`: this year or a later one (a
// 29 February looks up to eight years ahead).
std::optional<CivilDate> nextOccurrence(const CivilDate& from, int month, int day) {
    // Eight years are needed because a century year may have no leap day: from March 2096 the next
    // 29 February is in 2104. A pair that no year has, such as 30 February, ends in nullopt.
    for (int year = from.year; year <= from.year + 8; ++year) {
        if (!isValidDate(year, month, day)) continue;
        const CivilDate candidate{year, month, day};
        if (candidate >= from) return candidate;
    }
    return std::nullopt;
}

// The day numbered `day` on or after `from`: in its month, else in the next
// month that has that day ("the 31st" skips the months of 30 days, and late
// in December "the 5th" is in January of the next year).
std::optional<CivilDate> nextDayOfMonth(const CivilDate& from, int day) {
    // Twelve steps cover each month once. From 2026-12-20 with day 5, December's 5th is already
    // past, and k = 1 gives 2027-01-05. Building the candidate from a month index makes the year
    // roll over by itself.
    for (int k = 0; k < 12; ++k) {
        const qint64 index = qint64(from.year) * 12 + (from.month - 1) + k;
        const CivilDate candidate{int(index / 12), int(index % 12) + 1, day};
        if (!isValidDate(candidate.year, candidate.month, candidate.day)) continue;
        if (candidate >= from) return candidate;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Tokens

enum class Kind : quint8 { word, number, symbol };

enum class Kw : quint8 {
    none, weekday, month, today, tomorrow, yesterday, tonight, this_, next, last,
    noon, midnight, morning, afternoon, evening, am, pm, a, an, p, m,
    at, on, by, from, to, until, till, through, thru, in, ago, of, the, after, before,
    dayUnit, weekUnit, fortnightUnit, monthUnit, yearUnit, ordinal, numberWord, ordinalWord,
    // Words that may follow a date without being part of it ("the 5th with
    // Sam"); they start nothing.
    joiner,
};

struct Keyword {
    Kw kw = Kw::none;
    qint8 arg = 0;           // weekday 1–7, month 1–12, number or ordinal word value; 1 for "day"
    bool ambiguous = false;  // a short weekday that is also a common word
    bool shortForm = false;  // an abbreviation that may take a "."
};

using KeywordTable = std::unordered_map<std::string, Keyword>;

// Built once, on first use, and read-only afterwards. Keys must be lower-case ASCII because
// `lookUp` folds its input that way. Assignments replace earlier ones, so a key that is also in
// `numberWords()` or `ordinalWords()` ends up as the number or ordinal.
const KeywordTable& keywords() {
    static const KeywordTable table = [] {
        KeywordTable t;
        const std::pair<std::string_view, int> weekdays[] = {
            {"sunday", 1}, {"monday", 2}, {"tuesday", 3}, {"wednesday", 4},
            {"thursday", 5}, {"friday", 6}, {"saturday", 7},
        };
        for (const auto& [w, d] : weekdays) t[std::string(w)] = {Kw::weekday, qint8(d)};
        const std::pair<std::string_view, int> shortWeekdays[] = {
            {"mon", 2}, {"tue", 3}, {"tues", 3}, {"weds", 4}, {"thu", 5}, {"thur", 5}, {"thurs", 5}, {"fri", 6},
        };
        for (const auto& [w, d] : shortWeekdays) t[std::string(w)] = {Kw::weekday, qint8(d), false, true};
        // The flag `ambiguous` makes these count as weekdays only with a capital or beside other
        // date words, so "we sat down" is not a Saturday.
        t["sun"] = {Kw::weekday, 1, true, true};
        t["wed"] = {Kw::weekday, 4, true, true};
        t["sat"] = {Kw::weekday, 7, true, true};
        const std::string_view months[] = {"january", "february", "march", "april", "may", "june", "july",
                                           "august", "september", "october", "november", "december"};
        for (int i = 0; i < 12; ++i) t[std::string(months[i])] = {Kw::month, qint8(i + 1)};
        // "may" is missing here because it is already the full name; as it is no short form, a "."
        // after it is not taken into the date.
        const std::string_view shortMonths[] = {"jan", "feb", "mar", "apr", "jun", "jul",
                                                "aug", "sep", "oct", "nov", "dec"};
        const int shortMonthNumbers[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12};
        for (int i = 0; i < 11; ++i) {
            t[std::string(shortMonths[i])] = {Kw::month, qint8(shortMonthNumbers[i]), false, true};
        }
        t["sept"] = {Kw::month, 9, false, true};
        const std::pair<std::string_view, Kw> words[] = {
            {"today", Kw::today}, {"tomorrow", Kw::tomorrow}, {"yesterday", Kw::yesterday},
            {"tonight", Kw::tonight}, {"this", Kw::this_}, {"next", Kw::next}, {"last", Kw::last},
            {"noon", Kw::noon}, {"midnight", Kw::midnight}, {"morning", Kw::morning},
            {"afternoon", Kw::afternoon}, {"evening", Kw::evening}, {"am", Kw::am}, {"pm", Kw::pm},
            {"a", Kw::a}, {"an", Kw::an}, {"p", Kw::p}, {"m", Kw::m}, {"at", Kw::at}, {"on", Kw::on},
            {"by", Kw::by}, {"from", Kw::from}, {"to", Kw::to}, {"until", Kw::until}, {"till", Kw::till},
            {"through", Kw::through}, {"thru", Kw::thru}, {"in", Kw::in}, {"ago", Kw::ago}, {"of", Kw::of},
            {"the", Kw::the}, {"after", Kw::after}, {"before", Kw::before},
            {"days", Kw::dayUnit}, {"week", Kw::weekUnit}, {"weeks", Kw::weekUnit},
            {"fortnight", Kw::fortnightUnit}, {"fortnights", Kw::fortnightUnit},
            {"months", Kw::monthUnit}, {"year", Kw::yearUnit},
            {"years", Kw::yearUnit}, {"st", Kw::ordinal}, {"nd", Kw::ordinal}, {"rd", Kw::ordinal},
            {"th", Kw::ordinal}, {"with", Kw::joiner}, {"and", Kw::joiner}, {"for", Kw::joiner},
            {"or", Kw::joiner}, {"about", Kw::joiner}, {"please", Kw::joiner},
        };
        for (const auto& [w, k] : words) t[std::string(w)] = {k};
        // The singular only: "the day after tomorrow", "of the month".
        t["day"] = {Kw::dayUnit, 1};
        t["month"] = {Kw::monthUnit, 1};
        // Number words of one word ("seven", "twenty"); "twenty-one" and
        // "twenty one" are read from two tokens.
        for (auto it = numberWords().cbegin(); it != numberWords().cend(); ++it) {
            // A token holds a single word, so a key with a space or hyphen could not be found;
            // `amount` and `ordinal` put such numbers together.
            if (it.key().contains(u' ') || it.key().contains(u'-')) continue;
            t[it.key().toStdString()] = {Kw::numberWord, qint8(it.value())};
        }
        for (auto it = ordinalWords().cbegin(); it != ordinalWords().cend(); ++it) {
            t[it.key().toStdString()] = {Kw::ordinalWord, qint8(it.value())};
        }
        return t;
    }();
    return table;
}

// `begin` and `end` are UTF-16 offsets into the text, `end` exclusive, and they become the
// position and length of a match. White space makes no token of its own; it survives only as
// `gapBefore`, which the grammar uses to tell "5-7" from "5 -7".
struct Token {
    Kind kind = Kind::symbol;
    Keyword key;
    bool gapBefore = true;  // white space or the start of the text before it
    bool capital = false;
    qsizetype begin = 0;
    qsizetype end = 0;
    qint64 value = 0;  // number: its value (capped)
    int digits = 0;    // number: how many digits
    char32_t symbol = 0;
};

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isWordChar(char32_t c) {
    // Marks count as part of a word so that a letter followed by a combining accent is not split
    // in two.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// The code point at `i` and its length in UTF-16 units; a lone surrogate is
// returned as itself.
char32_t codePointAt(QStringView s, qsizetype i, int& width) {
    const char16_t c = s[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
        width = 2;
        return QChar::surrogateToUcs4(c, s[i + 1].unicode());
    }
    width = 1;
    return c;
}

Keyword lookUp(QStringView word) {
    // The buffer bounds the length of a keyword. A longer word, or one with a character outside A
    // to Z, gets the default `Keyword` with `Kw::none` and is treated as ordinary text. A new
    // table key longer than the buffer would not be found.
    std::array<char, 12> buffer{};
    if (word.size() > qsizetype(buffer.size())) return {};
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 'A' && c <= 'Z') buffer[size_t(i)] = char(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z') buffer[size_t(i)] = char(c);
        else return {};
    }
    const std::string key(buffer.data(), size_t(word.size()));  // short: no allocation
    const auto& table = keywords();
    const auto it = table.find(key);
    return it == table.end() ? Keyword{} : it->second;
}

std::vector<Token> tokenize(QStringView s) {
    std::vector<Token> tokens;
    // The reserve is capped so that a very long text does not claim a large block up front; the
    // vector still grows past it when needed.
    tokens.reserve(size_t(std::min<qsizetype>(s.size() / 2 + 4, 4096)));
    bool gap = true;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        int width = 1;
        const char32_t c = codePointAt(s, i, width);
        if (QChar::isSpace(c)) {
            gap = true;
            i += width;
            continue;
        }
        Token t;
        t.gapBefore = gap;
        gap = false;
        t.begin = i;
        if (isAsciiDigit(c)) {
            t.kind = Kind::number;
            while (i < n && isAsciiDigit(s[i].unicode())) {
                // Stops adding digits once the value reaches a billion, which rules out overflow
                // on a long digit string. `digits` goes on counting, and the grammar limits
                // numbers by digit count, so the cut-off value is not mistaken for a short number.
                if (t.value < 1'000'000'000) t.value = t.value * 10 + (s[i].unicode() - '0');
                ++t.digits;
                ++i;
            }
        } else if (isWordChar(c)) {
            t.kind = Kind::word;
            t.capital = QChar::isUpper(c);
            while (i < n) {
                const char32_t d = codePointAt(s, i, width);
                // A word ends at an ASCII digit and a number ends at the first non-digit, so "5pm"
                // gives "5" and "pm", the second without a gap before it. The word-boundary tests
                // rely on that missing gap to reject "v2".
                if (!isWordChar(d) || isAsciiDigit(d)) break;
                i += width;
            }
            t.key = lookUp(s.sliced(t.begin, i - t.begin));
        } else {
            t.kind = Kind::symbol;
            t.symbol = c;
            i += width;
        }
        t.end = i;
        tokens.push_back(t);
    }
    return tokens;
}

// Characters that join a word to its neighbour ("Check-in", "v2.5", "x/3",
// "Mon's"): a phrase never starts or ends at one that touches a word.
bool isJoiner(char32_t c) {
    switch (c) {
        case '-': case u'\u2010': case u'\u2011': case u'\u2013': case '\'': case u'\u2019':
        case '/': case '.': case '_': case ':':
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// Values of the grammar

enum class DayPart : quint8 { none, morning, afternoon, evening, night };

// The start hour for a day part typed without a time: "Friday morning" starts at 9:00 and
// "tonight" at 20:00.
int dayPartHour(DayPart part) {
    switch (part) {
        case DayPart::morning: return 9;
        case DayPart::afternoon: return 14;
        case DayPart::evening: return 18;
        case DayPart::night: return 20;
        case DayPart::none: break;
    }
    return 0;
}

// A time of day as typed.
struct Clock {
    int hour = 0;
    int minute = 0;
    bool fixed = false;    // am/pm given, or noon/midnight: `hour` is final
    bool lenient = false;  // one-digit hour 1–7 without am/pm: read in the afternoon
};

int finalHour(const Clock& c, DayPart part) {
    // Applies the day part only to an hour whose half of the day is still open. "7" with an
    // evening becomes 19, 12 in the afternoon stays 12, and 15 stays 15. Without a day part a
    // lenient "3" becomes 15, while "8" and "03:00" stay as typed.
    if (c.fixed) return c.hour;
    switch (part) {
        case DayPart::morning: return c.hour;
        case DayPart::afternoon:
        case DayPart::evening:
        case DayPart::night: return c.hour >= 1 && c.hour <= 11 ? c.hour + 12 : c.hour;
        case DayPart::none: break;
    }
    return c.lenient ? c.hour + 12 : c.hour;
}

// Here, as in the other results of the grammar, `next` is the index of the first token after what
// was read, so it may equal the number of tokens.
struct TimeSpec {
    Clock start;
    std::optional<Clock> end;
    int next = 0;
};

struct DaySpec {
    enum class Form : quint8 { relative, weekday, monthName, numeric, dayOfMonth };
    CivilDate date;
    int next = 0;
    Form form = Form::relative;
    bool hasYear = false;
    bool bareWeekday = false;     // a weekday without "this", "next" or "last"
    bool needsTime = false;       // "sun", "sat", "wed" in lower case, alone
    DayPart part = DayPart::none;
    std::optional<CivilDate> rangeEnd;  // "5-7 May"
};

struct Moment {
    int begin = 0;
    int next = 0;
    std::optional<DaySpec> day;
    std::optional<TimeSpec> time;
};

// `next` lies beyond `moment.next` when a span was read after the first moment. At most one of
// `dayRangeEnd` and `until` is set.
struct Phrase {
    Moment moment;
    int next = 0;
    std::optional<CivilDate> dayRangeEnd;
    std::optional<Moment> until;  // "Fri 9am - Sun 5pm"
};

struct Connector {
    bool dashOrTo = false;  // "-", "–" or "to": may follow a bare start hour
    int next = 0;
};

// ---------------------------------------------------------------------------
// The grammar over the tokens of one text.

class Grammar {
public:
    // Keeps a reference to the tokens, so the vector must outlive the grammar and stay unchanged.
    Grammar(const std::vector<Token>& tokens, CivilDate today, NumericDateOrder order, bool dotDates)
        : t_(tokens), n_(int(tokens.size())), today_(today), order_(order), dotDates_(dotDates) {}

    std::optional<Phrase> phraseAt(int i) const {
        // Both edges are tested here, and the inner rules need not repeat it. If the end fails, no
        // shorter reading is tried from this token: "at 2-4" is read as "at 2", which touches
        // "-4", and so gives nothing.
        if (!startsWholeWord(i)) return std::nullopt;
        std::optional<Phrase> p = phrase(i);
        if (!p || !endsWholeWord(p->next)) return std::nullopt;
        return p;
    }

    bool mayStart(int i) const {
        // A cheap filter that saves a full parse at ordinary words. A rule that begins with a new
        // kind of word or symbol also needs to be let through here, or `firstMatch` will not try
        // it.
        const Token& tok = t_[size_t(i)];
        if (tok.kind == Kind::number) return true;
        if (tok.kind == Kind::symbol) return tok.symbol == '@';
        switch (tok.key.kw) {
            case Kw::none: case Kw::joiner: case Kw::after: case Kw::before: case Kw::of: case Kw::ordinal:
                return false;
            default:
                return true;
        }
    }

    int size() const { return n_; }

private:
    const std::vector<Token>& t_;
    int n_;
    CivilDate today_;
    NumericDateOrder order_;
    bool dotDates_;

    // --- token tests
    const Token* at(int i) const { return i >= 0 && i < n_ ? &t_[size_t(i)] : nullptr; }
    bool isWord(int i, Kw kw) const {
        const Token* tok = at(i);
        return tok && tok->kind == Kind::word && tok->key.kw == kw;
    }
    bool isSymbol(int i, char32_t c) const {
        const Token* tok = at(i);
        return tok && tok->kind == Kind::symbol && tok->symbol == c;
    }
    bool isNumber(int i, int minDigits, int maxDigits) const {
        const Token* tok = at(i);
        return tok && tok->kind == Kind::number && tok->digits >= minDigits && tok->digits <= maxDigits;
    }
    // Past the last token both `glued` and `gapAt` are false, so neither is the negation of the
    // other. Rules that ask for a gap therefore also fail at the end of the text.
    bool glued(int i) const { return i < n_ && !t_[size_t(i)].gapBefore; }
    bool gapAt(int i) const { return i < n_ && t_[size_t(i)].gapBefore; }
    bool gluedSymbol(int i, char32_t c) const { return isSymbol(i, c) && glued(i); }
    // Tests token `i` itself: it is a word or number that directly touches whatever stands before
    // it.
    bool gluedWordAfter(int i) const { return i < n_ && glued(i) && t_[size_t(i)].kind != Kind::symbol; }

    bool startsWholeWord(int i) const {
        // Rejects "in" in "Check-in" and "5" in "v2.5", where a joining symbol ties the token to a
        // word or number. "(5pm)" passes, because the bracket is no joiner, and so does "-5pm"
        // after a space.
        if (i == 0 || t_[size_t(i)].gapBefore) return true;
        const Token& prev = t_[size_t(i - 1)];
        if (prev.kind != Kind::symbol) return false;
        return !(isJoiner(prev.symbol) && i >= 2 && !prev.gapBefore && t_[size_t(i - 2)].kind != Kind::symbol);
    }
    bool endsWholeWord(int e) const {
        // Mirrors the test at the start: "Mon's" is rejected because the apostrophe has a word
        // attached, while "Mon." before a space passes.
        if (e >= n_ || t_[size_t(e)].gapBefore) return true;
        const Token& next = t_[size_t(e)];
        if (next.kind != Kind::symbol) return false;
        return !(isJoiner(next.symbol) && gluedWordAfter(e + 1));
    }

    // --- times

    std::optional<std::pair<bool, int>> meridiem(int i) const {
        // Returns whether it is pm and the token after it. The dotted form needs all four tokens
        // joined, "p", ".", "m", ".", so a lone "a" or "p" is not taken for a meridiem.
        if (isWord(i, Kw::am)) return std::pair{false, i + 1};
        if (isWord(i, Kw::pm)) return std::pair{true, i + 1};
        if ((isWord(i, Kw::a) || isWord(i, Kw::p)) && gluedSymbol(i + 1, '.') && isWord(i + 2, Kw::m) && glued(i + 2) &&
            gluedSymbol(i + 3, '.')) {
            return std::pair{isWord(i, Kw::p), i + 4};
        }
        return std::nullopt;
    }

    // "1pm", "1:30 p.m.", "13:30", "noon", "midnight".
    std::optional<std::pair<Clock, int>> clock(int i) const {
        // Noon and midnight are created as fixed, so a day part next to them cannot move the hour.
        if (isWord(i, Kw::noon)) return std::pair{Clock{12, 0, true}, i + 1};
        if (isWord(i, Kw::midnight)) return std::pair{Clock{0, 0, true}, i + 1};
        if (!isNumber(i, 1, 2)) return std::nullopt;
        const int hour = int(t_[size_t(i)].value);
        int j = i + 1;
        int minute = 0;
        bool hasMinutes = false;
        // Minutes need exactly two digits right after the colon. "1:5" leaves the colon unread,
        // and without am or pm it then fails as a time.
        if (gluedSymbol(j, ':') && isNumber(j + 1, 2, 2) && glued(j + 1)) {
            minute = int(t_[size_t(j + 1)].value);
            if (minute > 59) return std::nullopt;
            hasMinutes = true;
            j += 2;
        }
        if (const auto m = meridiem(j)) {
            if (hour < 1 || hour > 12) return std::nullopt;
            // The remainder handles twelve: 12am gives 12 % 12 = 0, 12pm gives 0 + 12 = 12 and 1pm
            // gives 13.
            return std::pair{Clock{hour % 12 + (m->first ? 12 : 0), minute, true}, m->second};
        }
        // A number with neither minutes nor am/pm is no time by itself; `bareHour` accepts it
        // where the words around it allow.
        if (!hasMinutes || hour > 23) return std::nullopt;
        // Seconds are not read: "13:30:15" is no time of ours.
        if (gluedSymbol(j, ':') && gluedWordAfter(j + 1)) return std::nullopt;
        // Counts digits as well as the value, so "3:30" may mean the afternoon while "03:30" is
        // kept as the early morning.
        const bool lenient = t_[size_t(i)].digits == 1 && hour >= 1 && hour <= 7;
        return std::pair{Clock{hour, minute, false, lenient}, j};
    }

    // A bare hour, "3" in "at 3" or in "2-4pm".
    std::optional<std::pair<Clock, int>> bareHour(int i) const {
        if (!isNumber(i, 1, 2)) return std::nullopt;
        const int hour = int(t_[size_t(i)].value);
        // Refuses an hour with something attached, such as "3rd" or "3pm", so that only a number
        // standing by itself is read.
        if (hour > 23 || gluedSymbol(i + 1, ':') || gluedWordAfter(i + 1)) return std::nullopt;
        const bool lenient = t_[size_t(i)].digits == 1 && hour >= 1 && hour <= 7;
        return std::pair{Clock{hour, 0, false, lenient}, i + 1};
    }

    std::optional<Connector> rangeConnector(int i) const {
        if (isSymbol(i, '-') || isSymbol(i, u'\u2013')) return Connector{true, i + 1};
        // A connecting word needs white space on both sides; a dash has returned above and is
        // exempt. A "to" at the very end fails too, as no token follows it.
        if (!gapAt(i) || !gapAt(i + 1)) return std::nullopt;
        if (isWord(i, Kw::to)) return Connector{true, i + 1};
        if (isWord(i, Kw::until) || isWord(i, Kw::till) || isWord(i, Kw::through) || isWord(i, Kw::thru)) {
            return Connector{false, i + 1};
        }
        return std::nullopt;
    }

    std::optional<Connector> spacedConnector(int i) const {
        auto c = rangeConnector(i);
        if (c && c->next < n_ && (isSymbol(i, '-') || isSymbol(i, u'\u2013'))) {
            // A dash joins two days or times written alike: "Mon-Wed",
            // "Mon - Wed", but not "Mon -Wed".
            if (gapAt(i) != gapAt(i + 1)) return std::nullopt;
        }
        return c;
    }

    // A time or a span of times, with its leading "at", "@" or "from".
    std::optional<TimeSpec> timeOrRange(int i) const {
        // The lead word decides how much proof a plain number needs. "at 3" is a time, "from 2"
        // needs an end as in "from 2 to 4pm", and "@" has to be followed by a full clock time.
        enum class Lead { none, at, atSign, from } lead = Lead::none;
        int j = i;
        if (isWord(j, Kw::at) && gapAt(j + 1)) {
            lead = Lead::at;
            ++j;
        } else if (isSymbol(j, '@')) {
            lead = Lead::atSign;
            ++j;
        } else if (isWord(j, Kw::from) && gapAt(j + 1)) {
            lead = Lead::from;
            ++j;
        }
        Clock start;
        int k = 0;
        bool bare = false;
        if (const auto c = clock(j)) {
            start = c->first;
            k = c->second;
        } else if (lead != Lead::atSign) {
            const auto b = bareHour(j);
            if (!b) return std::nullopt;
            start = b->first;
            k = b->second;
            bare = true;
        } else {
            return std::nullopt;
        }
        if (const auto conn = spacedConnector(k)) {
            // Only "-", "–" and "to" may follow an hour that is no time by
            // itself ("2-4pm"); "2 until 4pm" is not read as a span.
            if (!bare || lead == Lead::at || conn->dashOrTo) {
                // The end has to be a full clock time, not a plain number. If it is not, the span
                // is dropped and the connector stays unread, so a time that can stand alone is
                // returned with `k` pointing at the connector.
                if (const auto end = clock(conn->next)) return TimeSpec{start, end->first, end->second};
            }
        }
        // Without "at", a single number is far more often a count than an hour, so "3 apples"
        // stops here.
        if (bare && lead != Lead::at) return std::nullopt;
        return TimeSpec{start, std::nullopt, k};
    }

    // --- days

    struct WeekdayWord {
        int weekday;
        int next;
        bool ambiguous;
    };

    std::optional<WeekdayWord> weekdayWord(int i) const {
        if (!isWord(i, Kw::weekday)) return std::nullopt;
        const Token& tok = t_[size_t(i)];
        int next = i + 1;
        if (tok.key.shortForm && gluedSymbol(next, '.')) ++next;
        // A capital settles the doubt: "Sat" is a weekday as it stands, "sat" is still ambiguous.
        return WeekdayWord{tok.key.arg, next, tok.key.ambiguous && !tok.capital};
    }

    CivilDate weekdayOnOrAfterToday(int weekday) const {
        // Gives 0 to 6 days ahead, with today for its own weekday. On a Thursday (5), Monday (2)
        // is (2 - 5 + 7) % 7 = 4 days away.
        return addDays(today_, (weekday - weekdayOf(today_) + 7) % 7);
    }

    std::optional<DayPart> dayPartWord(int i) const {
        if (isWord(i, Kw::morning)) return DayPart::morning;
        if (isWord(i, Kw::afternoon)) return DayPart::afternoon;
        if (isWord(i, Kw::evening)) return DayPart::evening;
        return std::nullopt;
    }

    // A four-digit year after a day and month: "May 5 2027", "5 May, 2027".
    std::optional<std::pair<int, int>> yearAfter(int i) const {
        int j = i;
        if (gluedSymbol(j, ',')) ++j;
        if (!gapAt(j) || !isNumber(j, 4, 4)) return std::nullopt;
        // A number with something attached is not a year, so in "May 5 1000km" the date ends
        // before 1000 and gets its year from today.
        if (gluedSymbol(j + 1, ':') || gluedWordAfter(j + 1)) return std::nullopt;
        return std::pair{int(t_[size_t(j)].value), j + 1};
    }

    std::optional<DaySpec> dayAndMonth(int month, int day, int next, DaySpec::Form form) const {
        DaySpec spec;
        spec.form = form;
        // A typed year is taken literally and may lie in the past. Without one, the day moves to
        // its next occurrence, today included: on 10 June 2026, "May 5" means 2027-05-05. A date
        // its year does not have, such as 29 February 2027, fails as a whole.
        if (const auto year = yearAfter(next)) {
            if (!isValidDate(year->first, month, day)) return std::nullopt;
            spec.date = CivilDate{year->first, month, day};
            spec.hasYear = true;
            spec.next = year->second;
            return spec;
        }
        const auto date = nextOccurrence(today_, month, day);
        if (!date) return std::nullopt;
        spec.date = *date;
        spec.next = next;
        return spec;
    }

    // A day number with an optional ordinal ending: "5", "5th".
    std::optional<std::pair<int, int>> dayNumber(int i) const {
        // Takes 1 or 2 digits and the range 1 to 31 only; whether the month has that day is
        // checked later, once the month is known.
        if (!isNumber(i, 1, 2)) return std::nullopt;
        const int day = int(t_[size_t(i)].value);
        if (day < 1 || day > 31) return std::nullopt;
        int next = i + 1;
        if (isWord(next, Kw::ordinal) && glued(next)) ++next;
        else if (gluedWordAfter(next)) return std::nullopt;  // "5pm" is no day
        return std::pair{day, next};
    }

    // "May", "Sept." – the month and the token after it.
    std::optional<std::pair<int, int>> monthWord(int i) const {
        if (!isWord(i, Kw::month)) return std::nullopt;
        int next = i + 1;
        if (t_[size_t(i)].key.shortForm && gluedSymbol(next, '.')) ++next;
        return std::pair{int(t_[size_t(i)].key.arg), next};
    }

    // The ordinal of a day: "5th" in figures, or in words "fifth",
    // "twenty-first", "thirty first".
    struct Ordinal {
        int day;
        int next;
        bool inWords;
    };

    std::optional<Ordinal> ordinal(int i) const {
        if (isNumber(i, 1, 2)) {
            const int day = int(t_[size_t(i)].value);
            if (day < 1 || day > 31 || !isWord(i + 1, Kw::ordinal) || !glued(i + 1)) return std::nullopt;
            return Ordinal{day, i + 2, false};
        }
        if (isWord(i, Kw::ordinalWord)) return Ordinal{t_[size_t(i)].key.arg, i + 1, true};
        if (!isWord(i, Kw::numberWord)) return std::nullopt;
        const int tens = t_[size_t(i)].key.arg;
        // Only twenty and thirty can open an ordinal that is still a day of the month.
        if (tens != 20 && tens != 30) return std::nullopt;
        int j = i + 1;
        if (gluedSymbol(j, '-')) {
            if (!glued(++j)) return std::nullopt;
        } else if (!gapAt(j)) {
            return std::nullopt;
        }
        // The second word must be a unit and the sum at most 31, so "twenty-first" gives 20 + 1 =
        // 21, while "thirty second" would be 32 and is refused.
        if (!isWord(j, Kw::ordinalWord) || t_[size_t(j)].key.arg > 9 || tens + t_[size_t(j)].key.arg > 31) {
            return std::nullopt;
        }
        return Ordinal{tens + t_[size_t(j)].key.arg, j + 1, true};
    }

    // The day numbered `day` from today on, in this month or a later one.
    std::optional<DaySpec> dayOfMonth(int day, int next) const {
        const auto date = nextDayOfMonth(today_, day);
        if (!date) return std::nullopt;
        DaySpec spec;
        spec.form = DaySpec::Form::dayOfMonth;
        spec.date = *date;
        spec.next = next;
        return spec;
    }

    // Whether a day of the month named without its month may end before
    // token `i`: at the end, before a symbol, a number, or a word that goes
    // with dates ("the 5th at 3pm", "the 5th with Sam"); before any other word
    // it is part of a title ("the 5th floor", "the 2nd round").
    bool mayEndDayOfMonth(int i) const {
        const Token* tok = at(i);
        if (!tok || tok->kind != Kind::word) return true;
        switch (tok->key.kw) {
            case Kw::at: case Kw::on: case Kw::by: case Kw::from: case Kw::to: case Kw::until: case Kw::till:
            case Kw::through: case Kw::thru: case Kw::in: case Kw::morning: case Kw::afternoon: case Kw::evening:
            case Kw::tonight: case Kw::noon: case Kw::midnight: case Kw::after: case Kw::before: case Kw::joiner:
                return true;
            default:
                return false;
        }
    }

    // An ordinal and what says its month: "first of May", "5th of the
    // month", "the 1st of next month", "3rd next month". ("5th May" and "5th
    // of May" in figures are read with the other day-first dates.)
    std::optional<DaySpec> ordinalOfMonth(int i) const {
        const auto o = ordinal(i);
        if (!o) return std::nullopt;
        int k = o->next;
        const bool of = gapAt(k) && isWord(k, Kw::of) && gapAt(k + 1);
        if (of) {
            ++k;
            if (const auto month = monthWord(k)) {
                return dayAndMonth(month->first, o->day, month->second, DaySpec::Form::monthName);
            }
        }
        // The keyword argument is 1 for the singular only, which keeps "months" from being read as
        // "the month" or "next month".
        if (!gapAt(k) || !gapAt(k + 1) || !isWord(k + 1, Kw::monthUnit) || t_[size_t(k + 1)].key.arg != 1) {
            return std::nullopt;
        }
        if (of && isWord(k, Kw::the)) return dayOfMonth(o->day, k + 2);
        if (!isWord(k, Kw::next)) return std::nullopt;
        // Starts from the first of the month because `addMonths` shortens the day when it does not
        // fit. From 31 January the result would still be in February, but `o->day` has to be
        // checked against that month on its own: "31st of next month" then fails and is not moved.
        const CivilDate nextMonth = addMonths(CivilDate{today_.year, today_.month, 1}, 1);
        if (!isValidDate(nextMonth.year, nextMonth.month, o->day)) return std::nullopt;
        DaySpec spec;
        spec.form = DaySpec::Form::dayOfMonth;
        spec.date = CivilDate{nextMonth.year, nextMonth.month, o->day};
        spec.next = k + 2;
        return spec;
    }

    // What may follow "the": "the day after tomorrow", "the 5th", "the 5th of
    // May", "the first of January", "the 1st of the month". An ordinal in
    // words needs its month: "the second" alone is no day.
    std::optional<DaySpec> afterThe(int i) const {
        // The longer readings come first. In "the 5th-7th May" the plain ordinal would stop at the
        // dash and lose both the month and the end of the span.
        if (auto spec = dayAfterOrBefore(i)) return spec;
        if (auto spec = dayFirstMonthName(i)) return spec;
        if (auto spec = ordinalOfMonth(i)) return spec;
        const auto o = ordinal(i);
        if (!o || o->inWords || !mayEndDayOfMonth(o->next)) return std::nullopt;
        return dayOfMonth(o->day, o->next);
    }

    // "day after tomorrow", "day before yesterday".
    std::optional<DaySpec> dayAfterOrBefore(int i) const {
        // Reads exactly three tokens and asks for the singular "day", so "days after tomorrow" is
        // no match.
        if (!isWord(i, Kw::dayUnit) || t_[size_t(i)].key.arg != 1 || !gapAt(i + 1) || !gapAt(i + 2)) {
            return std::nullopt;
        }
        DaySpec spec;
        spec.form = DaySpec::Form::relative;
        spec.next = i + 3;
        if (isWord(i + 1, Kw::after) && isWord(i + 2, Kw::tomorrow)) spec.date = addDays(today_, 2);
        else if (isWord(i + 1, Kw::before) && isWord(i + 2, Kw::yesterday)) spec.date = addDays(today_, -2);
        else return std::nullopt;
        return spec;
    }

    // "5 May", "5th of May", and the span "5-7 May".
    std::optional<DaySpec> dayFirstMonthName(int i) const {
        const auto first = dayNumber(i);
        if (!first) return std::nullopt;
        int j = first->second;
        std::optional<int> lastDay;
        // Moves on only if a day number follows the connector. Otherwise `j` stays at the
        // connector, no month is found there, and the rule fails.
        if (const auto conn = spacedConnector(j)) {
            if (const auto second = dayNumber(conn->next)) {
                lastDay = second->first;
                j = second->second;
            }
        }
        if (gapAt(j) && isWord(j, Kw::of) && gapAt(j + 1)) ++j;
        if (!gapAt(j)) return std::nullopt;
        const auto month = monthWord(j);
        if (!month) return std::nullopt;
        auto spec = dayAndMonth(month->first, first->first, month->second, DaySpec::Form::monthName);
        if (!spec || !lastDay) return spec;
        // The last day must exist in the month and come after the first; "7-5 May" is refused
        // outright, not read as a single day.
        if (!isValidDate(spec->date.year, spec->date.month, *lastDay) || *lastDay <= first->first) return std::nullopt;
        spec->rangeEnd = CivilDate{spec->date.year, spec->date.month, *lastDay};
        return spec;
    }

    // "5/12", "5/12/26", "5.12.2026" in the locale's order; "2026-05-12".
    std::optional<DaySpec> numericDate(int i) const {
        if (!isNumber(i, 1, 4)) return std::nullopt;
        DaySpec spec;
        spec.form = DaySpec::Form::numeric;
        spec.hasYear = true;
        const auto value = [&](int k) { return int(t_[size_t(k)].value); };
        // A four-digit start is taken as a year and nothing else: if the rest does not fit, the
        // function returns here without trying the locale's order.
        if (isNumber(i, 4, 4)) {
            // Year first: "2026-05-12", "2026/05/12".
            for (const char32_t sep : {char32_t('-'), char32_t('/')}) {
                if (gluedSymbol(i + 1, sep) && isNumber(i + 2, 1, 2) && glued(i + 2) && gluedSymbol(i + 3, sep) &&
                    isNumber(i + 4, 1, 2) && glued(i + 4)) {
                    if (!isValidDate(value(i), value(i + 2), value(i + 4))) return std::nullopt;
                    spec.date = CivilDate{value(i), value(i + 2), value(i + 4)};
                    spec.next = i + 5;
                    return spec;
                }
            }
            return std::nullopt;
        }
        if (!isNumber(i, 1, 2)) return std::nullopt;
        char32_t sep = 0;
        // A slash works in each locale, but a dot only where the short date pattern has one.
        // Elsewhere "2.5" stays an ordinary number.
        if (gluedSymbol(i + 1, '/')) sep = '/';
        else if (dotDates_ && gluedSymbol(i + 1, '.')) sep = '.';
        if (!sep || !isNumber(i + 2, 1, 2) || !glued(i + 2)) return std::nullopt;
        const int a = value(i);
        const int b = value(i + 2);
        int next = i + 3;
        std::optional<int> c;
        if (gluedSymbol(next, sep) && (isNumber(next + 1, 2, 2) || isNumber(next + 1, 4, 4)) && glued(next + 1)) {
            c = value(next + 1);
            if (t_[size_t(next + 1)].digits == 2) *c += 2000;
            next += 2;
        }
        // Takes in the closing dot of "5.12.", unless a word or number is attached to it.
        if (sep == '.' && gluedSymbol(next, '.') && !gluedWordAfter(next + 1)) ++next;  // "5.12."
        int month = a, day = b;
        // For "5/12", month-first order keeps month 5 and day 12; day-first order swaps them to
        // month 12 and day 5.
        if (order_ == NumericDateOrder::dayMonthYear) std::swap(month, day);
        if (c && order_ == NumericDateOrder::yearMonthDay) {
            // "26/5/12" in a year-first locale.
            const int year = 2000 + a;
            month = b;
            day = *c;
            c = year;
        }
        if (c) {
            if (!isValidDate(*c, month, day)) return std::nullopt;
            spec.date = CivilDate{*c, month, day};
        } else {
            // Rules out values that no month has before the search through the years. A pair such
            // as 2/30 passes this test and is refused by `nextOccurrence`.
            if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
            const auto date = nextOccurrence(today_, month, day);
            if (!date) return std::nullopt;
            spec.date = *date;
            spec.hasYear = false;
        }
        spec.next = next;
        return spec;
    }

    // Month names and figures.
    std::optional<DaySpec> explicitDay(int i) const {
        if (const auto month = monthWord(i)) {
            const int k = month->second;
            // A month needs a day after it; "May" alone, or the verb "may", gives no date.
            if (!gapAt(k)) return std::nullopt;
            if (const auto day = dayNumber(k)) return dayAndMonth(month->first, day->first, day->second, DaySpec::Form::monthName);
            // "January the second", "May the 5th".
            if (isWord(k, Kw::the) && gapAt(k + 1)) {
                if (const auto o = ordinal(k + 1)) return dayAndMonth(month->first, o->day, o->next, DaySpec::Form::monthName);
            }
            return std::nullopt;
        }
        if (auto spec = dayFirstMonthName(i)) return spec;
        if (auto spec = ordinalOfMonth(i)) return spec;
        return numericDate(i);
    }

    // An amount of days, weeks, …: "3", "three", "twenty-one", "a".
    std::optional<std::pair<int, int>> amount(int i) const {
        if (isNumber(i, 1, 4)) return std::pair{int(t_[size_t(i)].value), i + 1};
        if (isWord(i, Kw::a) || isWord(i, Kw::an)) return std::pair{1, i + 1};
        if (!isWord(i, Kw::numberWord)) return std::nullopt;
        const int value = t_[size_t(i)].key.arg;
        // Only a round ten can take a unit word, and a unit is 9 or less: "twenty one" is 20 + 1
        // with a gap, "twenty-one" the same with a joined hyphen. If no unit follows, the ten
        // counts by itself.
        if (value >= 20 && value % 10 == 0) {
            if (gapAt(i + 1) && isWord(i + 1, Kw::numberWord) && t_[size_t(i + 1)].key.arg <= 9) {
                return std::pair{value + t_[size_t(i + 1)].key.arg, i + 2};
            }
            if (gluedSymbol(i + 1, '-') && isWord(i + 2, Kw::numberWord) && glued(i + 2) &&
                t_[size_t(i + 2)].key.arg <= 9) {
                return std::pair{value + t_[size_t(i + 2)].key.arg, i + 3};
            }
        }
        return std::pair{value, i + 1};
    }

    std::optional<CivilDate> offsetDay(int unitToken, qint64 amount) const {
        // A negative amount goes back in time. Months and years pass through `addMonths`, so "in 1
        // month" typed on 31 January ends on the last day of February.
        const Token* unit = at(unitToken);
        if (!unit || unit->kind != Kind::word) return std::nullopt;
        switch (unit->key.kw) {
            case Kw::dayUnit: return addDays(today_, amount);
            case Kw::weekUnit: return addDays(today_, amount * 7);
            case Kw::fortnightUnit: return addDays(today_, amount * 14);
            case Kw::monthUnit: return addMonths(today_, amount);
            case Kw::yearUnit: return addMonths(today_, amount * 12);
            default: return std::nullopt;
        }
    }

    // "in 3 days", "in two weeks", "2 days ago".
    std::optional<DaySpec> relativeDay(int i) const {
        DaySpec spec;
        spec.form = DaySpec::Form::relative;
        if (isWord(i, Kw::in) && gapAt(i + 1)) {
            const auto n = amount(i + 1);
            // The unit must be a separate word: "in 3 days" is read, "in 3days" is not.
            if (!n || !gapAt(n->second)) return std::nullopt;
            const auto date = offsetDay(n->second, n->first);
            // Keeps the result within the years 1 to 9999; an amount of up to four digits, as in
            // "in 9999 years", can leave that range.
            if (!date || !isValidDate(date->year, date->month, date->day)) return std::nullopt;
            spec.date = *date;
            spec.next = n->second + 1;
            return spec;
        }
        const auto n = amount(i);
        // Both the unit and "ago" need a gap before them, and the whole form is required. "2 days"
        // alone is a length of time, not a day.
        if (!n || !gapAt(n->second) || !gapAt(n->second + 1) || !isWord(n->second + 1, Kw::ago)) return std::nullopt;
        const auto date = offsetDay(n->second, -qint64(n->first));
        if (!date || !isValidDate(date->year, date->month, date->day)) return std::nullopt;
        spec.date = *date;
        spec.next = n->second + 2;
        return spec;
    }

    // A day, without a time. `afterLead`: "on", "by", "from" or a time came
    // before it, which makes "sun", "sat" and "wed" weekdays.
    std::optional<DaySpec> day(int i, bool afterLead) const {
        if (isWord(i, Kw::the)) {
            if (!gapAt(i + 1)) return std::nullopt;
            if (auto spec = afterThe(i + 1)) return withDayPart(*spec);
            return std::nullopt;
        }
        DaySpec spec;
        spec.form = DaySpec::Form::weekday;
        if ((isWord(i, Kw::this_) || isWord(i, Kw::next) || isWord(i, Kw::last)) && gapAt(i + 1)) {
            if (const auto wd = weekdayWord(i + 1)) {
                // "this", "next" and "last" all count from the coming weekday, today included. On
                // a Thursday, "this Monday" is 4 days ahead, "next Monday" 4 + 7 = 11 days ahead
                // and "last Monday" 3 days back.
                const CivilDate thisOne = weekdayOnOrAfterToday(wd->weekday);
                if (isWord(i, Kw::this_)) spec.date = thisOne;
                else if (isWord(i, Kw::next)) spec.date = addDays(thisOne, 7);
                else spec.date = addDays(thisOne, -7);  // the latest before today
                spec.next = wd->next;
                return withDayPart(spec);
            }
            // "this evening" is today with a day part. The other uses of the three words, such as
            // "next week", fall through to nullopt.
            if (isWord(i, Kw::this_)) {
                if (const auto part = dayPartWord(i + 1)) {
                    spec.form = DaySpec::Form::relative;
                    spec.date = today_;
                    spec.part = *part;
                    spec.next = i + 2;
                    return spec;
                }
            }
            return std::nullopt;
        }
        if (const auto wd = weekdayWord(i)) {
            // "Fri, May 5": the date in figures or words decides.
            int k = wd->next;
            // The comma is skipped only to look for a date behind it. If none follows, `spec.next`
            // below still points at the comma, which stays outside the match.
            if (gluedSymbol(k, ',')) ++k;
            if (gapAt(k)) {
                if (const auto date = explicitDay(k)) return withDayPart(*date);
                // "Friday the 13th".
                if (isWord(k, Kw::the) && gapAt(k + 1)) {
                    // A relative day after a weekday is ignored, because "day after tomorrow" does
                    // not describe the weekday; only a numbered day or a month date may replace
                    // it.
                    if (const auto date = afterThe(k + 1); date && date->form != DaySpec::Form::relative) {
                        return withDayPart(*date);
                    }
                }
            }
            spec.date = weekdayOnOrAfterToday(wd->weekday);
            spec.next = wd->next;
            spec.bareWeekday = true;
            // Leaves the doubt about "sun", "sat" and "wed" to `dayFirst`, which drops the day
            // unless a time follows it.
            spec.needsTime = wd->ambiguous && !afterLead;
            return withDayPart(spec);
        }
        spec.form = DaySpec::Form::relative;
        spec.next = i + 1;
        if (isWord(i, Kw::today)) {
            spec.date = today_;
            return withDayPart(spec);
        }
        if (isWord(i, Kw::tomorrow)) {
            spec.date = addDays(today_, 1);
            return withDayPart(spec);
        }
        if (isWord(i, Kw::yesterday)) {
            spec.date = addDays(today_, -1);
            return withDayPart(spec);
        }
        if (const auto dayAfter = dayAfterOrBefore(i)) return withDayPart(*dayAfter);
        // "tonight" carries its own day part, so it skips `withDayPart`. The part also steers a
        // following hour: "tonight at 8" becomes 20:00.
        if (isWord(i, Kw::tonight)) {
            spec.date = today_;
            spec.part = DayPart::night;
            return spec;
        }
        if (auto date = explicitDay(i)) return withDayPart(*date);
        return relativeDay(i);
    }

    DaySpec withDayPart(DaySpec spec) const {
        // Adds a following "morning", "afternoon" or "evening" unless the day already has a part
        // or is a span, since a span has no single day for it to apply to.
        if (spec.part != DayPart::none || spec.rangeEnd || !gapAt(spec.next)) return spec;
        if (const auto part = dayPartWord(spec.next)) {
            spec.part = *part;
            ++spec.next;
        }
        return spec;
    }

    // --- moments: a day, a time, or both

    std::optional<Moment> dayFirst(int i, bool afterLead) const {
        const auto d = day(i, afterLead);
        if (!d) return std::nullopt;
        int j = d->next;
        // Steps over the comma in "Fri, 3pm" to look for a time. If there is none, the moment ends
        // at `d->next`, before the comma.
        if (gluedSymbol(j, ',')) ++j;
        // A time needs a gap before it, except that "@" may be attached as in "Fri@3pm". A span of
        // days takes no time here.
        if (!d->rangeEnd && (gapAt(j) || isSymbol(j, '@'))) {
            if (const auto time = timeOrRange(j)) return Moment{i, time->next, d, time};
        }
        if (d->needsTime) return std::nullopt;
        return Moment{i, d->next, d, std::nullopt};
    }

    std::optional<Moment> timeFirst(int i) const {
        const auto time = timeOrRange(i);
        if (!time) return std::nullopt;
        int j = time->next;
        if (gluedSymbol(j, ',')) ++j;
        // Skips "on" only in this local index. When no day follows, the moment ends after the
        // time, and "on" stays in the text: "3pm on stage" matches just "3pm".
        if (gapAt(j) && isWord(j, Kw::on) && gapAt(j + 1)) ++j;
        if (gapAt(j)) {
            // A day part after the day only says how to read the hour
            // ("at 7 tomorrow evening").
            if (const auto d = day(j, true); d && !d->rangeEnd) return Moment{i, d->next, d, time};
        }
        return Moment{i, time->next, std::nullopt, time};
    }

    std::optional<Moment> moment(int i) const {
        // After "on" or "by" a day is required, with no fallback to a time. Setting `begin` back
        // to the lead word makes the match cover it.
        if ((isWord(i, Kw::on) || isWord(i, Kw::by)) && gapAt(i + 1)) {
            auto m = dayFirst(i + 1, true);
            if (m) m->begin = i;
            return m;
        }
        if (isWord(i, Kw::from) && gapAt(i + 1)) {
            if (auto m = dayFirst(i + 1, true)) {
                m->begin = i;
                return m;
            }
            // Starts at "from" itself, not after it, because `timeOrRange` uses that word to
            // accept a plain first hour, as in "from 2 to 4pm".
            return timeFirst(i);
        }
        if (auto m = dayFirst(i, false)) return m;
        return timeFirst(i);
    }

    // The last day of "Mon to Wed", "May 5-7", "Dec 30 - Jan 2".
    std::optional<std::pair<CivilDate, int>> lastDay(const DaySpec& first, const Connector& conn) const {
        if (const auto d = day(conn.next, true)) {
            // The end must be one plain day. A day part, or a span of its own, would leave unclear
            // what the first day is joined to.
            if (d->part != DayPart::none || d->rangeEnd) return std::nullopt;
            // "Mon to Wed 5pm" is not a span of days.
            if (gapAt(d->next) && timeOrRange(d->next)) return std::nullopt;
            CivilDate end = d->date;
            if (d->bareWeekday) {
                // `day` counts weekdays from today, which may come before the first day, so the
                // end is counted again from that day and falls 1 to 7 days after it. Monday to
                // Wednesday is (4 - 2 + 6) % 7 + 1 = 3 - 1 = 2 days; the same weekday twice gives
                // 7.
                end = addDays(first.date, (weekdayOf(d->date) - weekdayOf(first.date) + 6) % 7 + 1);
            } else if (d->form == DaySpec::Form::dayOfMonth && end <= first.date) {
                // "the 28th to the 2nd": the first such day after the first day.
                if (const auto later = nextDayOfMonth(addDays(first.date, 1), end.day)) end = *later;
            } else if ((d->form == DaySpec::Form::monthName || d->form == DaySpec::Form::numeric) && !d->hasYear &&
                       end <= first.date) {
                // A date without a year was resolved from today and can land before the first day.
                // On 1 January 2026, "Dec 30 - Jan 2" starts on 2026-12-30 but finds 2026-01-02;
                // that is no later in the same year either, so the end becomes 2027-01-02.
                CivilDate sameYear{first.date.year, end.month, end.day};
                if (isValidDate(sameYear.year, sameYear.month, sameYear.day) && sameYear > first.date) end = sameYear;
                else if (isValidDate(first.date.year + 1, end.month, end.day)) end = {first.date.year + 1, end.month, end.day};
            }
            return std::pair{end, d->next};
        }
        if (first.form == DaySpec::Form::monthName) {
            // A plain number after a month date is a day of that same month, as in "May 5-7". It
            // may still come before the first day; `phrase` tests for that.
            if (const auto n = dayNumber(conn.next)) {
                if (!isValidDate(first.date.year, first.date.month, n->first)) return std::nullopt;
                return std::pair{CivilDate{first.date.year, first.date.month, n->first}, n->second};
            }
        }
        if (first.form == DaySpec::Form::dayOfMonth) {
            // "the 5th-7th".
            if (const auto o = ordinal(conn.next); o && !o->inWords && mayEndDayOfMonth(o->next)) {
                if (const auto end = nextDayOfMonth(addDays(first.date, 1), o->day)) return std::pair{*end, o->next};
            }
        }
        return std::nullopt;
    }

    std::optional<Phrase> phrase(int i) const {
        const auto m = moment(i);
        if (!m) return std::nullopt;
        Phrase p{*m, m->next, std::nullopt, std::nullopt};
        // "5-7 May" was read as one unit with its end, so no further connector is looked for.
        if (m->day && m->day->rangeEnd) {
            p.dayRangeEnd = m->day->rangeEnd;
            return p;
        }
        const auto conn = spacedConnector(m->next);
        if (!conn) return p;
        // A span of whole days needs a first day with neither time nor day part. A day with a
        // single time takes the other branch, where the end needs a day and a time of its own.
        if (m->day && !m->time && m->day->part == DayPart::none) {
            // When the end is missing or not later, the phrase stays at its first day and `p.next`
            // at the connector. With spaces around the dash that day still matches; in "Mon-foo"
            // the attached word makes `phraseAt` refuse it.
            if (const auto last = lastDay(*m->day, *conn); last && last->first > m->day->date) {
                p.dayRangeEnd = last->first;
                p.next = last->second;
            }
        } else if (m->day && m->time && !m->time->end) {
            if (const auto until = dayFirst(conn->next, true); until && until->time && !until->time->end) {
                p.until = until;
                p.next = until->next;
            }
        }
        return p;
    }
};

// ---------------------------------------------------------------------------
// Numeric date order of a locale, from its short date pattern.

struct NumericStyle {
    NumericDateOrder order = NumericDateOrder::monthDayYear;
    bool dotDates = false;
};

NumericStyle numericStyleOf(const QString& pattern) {
    // Remembers the first position of each field, outside quoted text, so only their order
    // matters. "dd.MM.yy" gives day 0 and month 3, hence day first with dots; "M/d/yy" keeps the
    // month-first default.
    qsizetype day = -1, month = -1, year = -1;
    bool quoted = false;
    bool dots = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == u'd' && day < 0) day = i;
        else if ((c == u'M' || c == u'L') && month < 0) month = i;
        else if ((c == u'y' || c == u'u') && year < 0) year = i;
        else if (c == u'.') dots = true;
    }
    NumericStyle style;
    style.dotDates = dots;
    // A field missing from the pattern does not stand in the way: the year needs to come before
    // whichever of month and day are present.
    if (year >= 0 && (month < 0 || year < month) && (day < 0 || year < day)) {
        style.order = NumericDateOrder::yearMonthDay;
    } else if (day >= 0 && month >= 0 && day < month) {
        style.order = NumericDateOrder::dayMonthYear;
    }
    return style;
}

NumericStyle numericStyle(const format::CalendarContext& calendar) {
    // The cache is shared by all recognizers and keyed by the locale id alone. The lock is
    // released while the pattern is worked out, so two threads may both compute the style for one
    // locale; the second insert then just stores it again.
    static std::mutex mutex;
    static QHash<QString, NumericStyle> cache;
    const QString key = calendar.localeId();
    {
        std::lock_guard lock(mutex);
        if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    }
    const QString pattern =
        format::DateFormatter::fromStyles(format::DateStyle::Short, format::DateStyle::None, calendar).pattern();
    const NumericStyle style = numericStyleOf(pattern);
    std::lock_guard lock(mutex);
    cache.insert(key, style);
    return style;
}

}  // namespace

// Converting to the Gregorian calendar first makes `calendar_` agree with the day arithmetic
// above, whatever calendar the user has.
DateRecognizer::DateRecognizer(const format::CalendarContext& calendar) : calendar_(calendar.gregorian()) {
    const NumericStyle style = numericStyle(calendar_);
    order_ = style.order;
    dotDates_ = style.dotDates;
}

std::optional<DateMatch> DateRecognizer::firstMatch(QStringView text, const QDateTime& now) const {
    if (!now.isValid()) return std::nullopt;
    const std::vector<Token> tokens = tokenize(text);
    if (tokens.empty()) return std::nullopt;
    const CivilDate today = calendar_.date(now);
    // The day arithmetic and the searches start from today, so it has to be a real date in the
    // years 1 to 9999.
    if (!isValidDate(today.year, today.month, today.day)) return std::nullopt;
    const Grammar grammar(tokens, today, order_, dotDates_);

    // The one place where days meet the time zone. A day without a time becomes the start of that
    // day, and the result may be empty, which each use below checks.
    const auto instant = [&](const CivilDate& day, std::optional<std::pair<int, int>> time) {
        return time ? calendar_.makeDate(day, time->first, time->second, 0) : calendar_.startOfDay(day);
    };

    // Goes from left to right and returns at the first phrase with a usable start, so later dates
    // in the text are ignored.
    for (int i = 0; i < grammar.size(); ++i) {
        if (!grammar.mayStart(i)) continue;
        const auto phrase = grammar.phraseAt(i);
        if (!phrase) continue;
        const Moment& m = phrase->moment;
        // A time without a day means today, even when that time has already passed.
        const CivilDate day = m.day ? m.day->date : today;
        const DayPart part = m.day ? m.day->part : DayPart::none;

        std::optional<std::pair<int, int>> startTime;
        std::optional<std::pair<int, int>> endTime;
        if (m.time) {
            const Clock& s = m.time->start;
            int startHour = finalHour(s, part);
            if (m.time->end) {
                const Clock& e = *m.time->end;
                const int endHour = finalHour(e, part);
                if (!s.fixed) {
                    // The latest reading of the start before the end: "2-4pm"
                    // starts at 14:00, "11-1pm" at 11:00.
                    const int endMinutes = endHour * 60 + e.minute;
                    // The start is tried again from the hour as typed, ignoring what `finalHour`
                    // chose. For "2-4pm", 14:00 is 840 minutes and below 960, so it becomes 14.
                    // For "11-1pm", 23:00 is 1380 and not below 780, so 11 stays.
                    startHour = s.hour;
                    if (s.hour < 12 && (s.hour + 12) * 60 + s.minute < endMinutes) startHour = s.hour + 12;
                }
                endTime = std::pair{endHour, e.minute};
            }
            startTime = std::pair{startHour, s.minute};
        } else if (part != DayPart::none) {
            startTime = std::pair{dayPartHour(part), 0};
        }

        const auto start = instant(day, startTime);
        // If the calendar gives no instant for the start, the search goes on with the next token.
        if (!start) continue;
        DateMatch match;
        match.date = *start;
        match.position = tokens[size_t(m.begin)].begin;
        int last = phrase->next - 1;
        if (endTime) {
            // An end at or before the start belongs to the next day: "11pm-1am" compares 60 with
            // 1380 minutes and lasts two hours. Equal times give a full day. The test uses the
            // typed times, while the duration is the real distance between the two instants.
            const bool nextDay = endTime->first * 60 + endTime->second <= startTime->first * 60 + startTime->second;
            if (const auto end = instant(nextDay ? addDays(day, 1) : day, endTime)) {
                match.duration = double(start->secsTo(*end));
            }
        } else if (phrase->dayRangeEnd) {
            // Measures to the start of the last day, not its end, so "Mon to Wed" lasts two days,
            // not three.
            if (const auto end = instant(*phrase->dayRangeEnd, std::nullopt)) match.duration = double(start->secsTo(*end));
        } else if (phrase->until) {
            const Moment& u = *phrase->until;
            const auto end = instant(u.day->date, std::pair{finalHour(u.time->start, u.day->part), u.time->start.minute});
            if (end && *end > *start) match.duration = double(start->secsTo(*end));
            else last = m.next - 1;  // not a span: the first moment alone
        }
        if (match.duration < 0) match.duration = 0;
        // Runs from the first token, with a lead word such as "at" included, to the end of the
        // last one, in UTF-16 units. Spaces between the tokens are counted, those around the
        // phrase are not.
        match.length = tokens[size_t(last)].end - match.position;
        return match;
    }
    return std::nullopt;
}

}  // namespace quillet

/*
 * Parses iCalendar text into a tree of components and raw property lines, lets callers edit it,
 * and writes it back. The tree keeps the bytes of each line, folding and line ends included, so
 * whatever is not edited is written exactly as it was read. A property is unfolded and split into
 * a ContentLine only on request, and an edit replaces the bytes of that line alone. Names read
 * from the text are upper-cased and later compared exactly, so callers must ask for them in upper
 * case.
 */
#include "platform/store/IcsDocument.h"

#include <QString>
#include <algorithm>

namespace quillet::store {
namespace {

// Counted in bytes, not characters, and without the line break.
constexpr int kFoldOctets = 75;

// Joins folded lines and drops the line ends: "SUMMARY:ab\r\n cd\r\n" becomes "SUMMARY:abcd". A
// carriage return without a line feed after it is kept as content.
QByteArray unfold(const QByteArray& raw) {
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        if (c == '\n') {
            // A line break followed by one space or tab is folding.
            if (i + 1 < raw.size() && (raw[i + 1] == ' ' || raw[i + 1] == '\t')) ++i;
            continue;
        }
        out += c;
    }
    return out;
}

QByteArray nameOf(const QByteArray& unfolded) {
    qsizetype end = 0;
    while (end < unfolded.size() && unfolded[end] != ';' && unfolded[end] != ':') ++end;
    // Without a delimiter the whole line becomes the name; a blank line gives an empty name.
    return unfolded.left(end).trimmed().toUpper();
}

// Splits a file into logical lines, each with its folding and line ends.
std::vector<QByteArray> logicalLines(const QByteArray& text) {
    std::vector<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype nl = text.indexOf('\n', pos);
        // The last line may lack a line feed; it then runs to the end of the text.
        const qsizetype end = nl < 0 ? text.size() : nl + 1;
        QByteArray physical = text.mid(pos, end - pos);
        // An indented line at the very start has nothing to continue and becomes a line of its
        // own.
        const bool continuation = !lines.empty() && (physical.startsWith(' ') || physical.startsWith('\t')) &&
                                  lines.back().endsWith('\n');
        if (continuation) {
            lines.back() += physical;
        } else {
            lines.push_back(std::move(physical));
        }
        pos = end;
    }
    return lines;
}

bool needsQuotes(const QByteArray& value) {
    // Unquoted, these characters would end the parameter value or split it into several.
    return value.contains(':') || value.contains(';') || value.contains(',');
}

QByteArray unquoted(const QByteArray& value) {
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) return value.mid(1, value.size() - 2);
    return value;
}

}  // namespace

// ---- ContentLine -------------------------------------------------------------

std::optional<ContentLine> ContentLine::parse(const QByteArray& unfolded) {
    // Reads the name, then the parameters, then the value. For example, X;A="p:q":r:s gives the
    // name X, a parameter A whose value is "p:q" with its quotes, and the value r:s. A line
    // without a name or without a colon outside quotes is rejected.
    ContentLine line;
    qsizetype i = 0;
    const qsizetype n = unfolded.size();
    while (i < n && unfolded[i] != ';' && unfolded[i] != ':') ++i;
    line.name = unfolded.left(i).trimmed().toUpper();
    if (line.name.isEmpty() || i >= n) return std::nullopt;
    while (i < n && unfolded[i] == ';') {
        ++i;
        const qsizetype nameStart = i;
        while (i < n && unfolded[i] != '=' && unfolded[i] != ';' && unfolded[i] != ':') ++i;
        Param p;
        p.name = unfolded.mid(nameStart, i - nameStart).trimmed().toUpper();
        // A parameter without an equals sign is kept with an empty value; serialize() then writes
        // it with the sign.
        if (i < n && unfolded[i] == '=') {
            ++i;
            const qsizetype valueStart = i;
            bool quoted = false;
            // Inside quotes a semicolon or colon is ordinary text and does not end the value.
            while (i < n && (quoted || (unfolded[i] != ';' && unfolded[i] != ':'))) {
                if (unfolded[i] == '"') quoted = !quoted;
                ++i;
            }
            // An unclosed quote has swallowed the rest of the line, so no boundary between
            // parameter and value can be found.
            if (quoted) return std::nullopt;
            // The quotes stay in the stored value so that serialize() can write it back verbatim;
            // param() strips them for callers.
            p.value = unfolded.mid(valueStart, i - valueStart);
        }
        line.params.push_back(std::move(p));
    }
    if (i >= n || unfolded[i] != ':') return std::nullopt;
    line.value = unfolded.mid(i + 1);
    return line;
}

// Builds the line flat, then folds it. A flat line of 200 octets is cut into 75, 74 and 51; with
// the leading space of the continuations, the written lines have 75, 75 and 52 octets before their
// line ends.
QByteArray ContentLine::serialize() const {
    QByteArray flat = name;
    for (const Param& p : params) {
        flat += ';';
        flat += p.name;
        flat += '=';
        flat += p.value;
    }
    flat += ':';
    flat += value;

    QByteArray out;
    // Each fold adds three bytes, a CRLF and a space, and the last line adds its CRLF.
    out.reserve(flat.size() + flat.size() / kFoldOctets * 3 + 2);
    qsizetype pos = 0;
    bool first = true;
    while (pos < flat.size()) {
        // A continuation line starts with a space, which counts.
        const qsizetype room = first ? kFoldOctets : kFoldOctets - 1;
        qsizetype take = std::min(room, flat.size() - pos);
        // Never split a UTF-8 sequence: step back over continuation bytes.
        while (take > 0 && pos + take < flat.size() && (uchar(flat[pos + take]) & 0xC0) == 0x80) --take;
        // Stepping back reaches zero only in a long run of continuation bytes, which valid UTF-8
        // does not contain. Cutting through the run keeps the loop advancing instead of spinning
        // forever.
        if (take == 0) take = std::min(room, flat.size() - pos);
        if (!first) out += ' ';
        out += flat.mid(pos, take);
        out += "\r\n";
        pos += take;
        first = false;
    }
    if (flat.isEmpty()) out += "\r\n";
    return out;
}

// Returns the first parameter of that name. An absent parameter gives nullopt, one that is present
// but empty gives an empty value.
std::optional<QByteArray> ContentLine::param(const QByteArray& paramName) const {
    for (const Param& p : params) {
        if (p.name == paramName) return unquoted(p.value);
    }
    return std::nullopt;
}

// Takes the value without surrounding quotes and adds them when needed. An existing parameter
// keeps its place among the others; a new one goes last.
void ContentLine::setParam(const QByteArray& paramName, const QByteArray& paramValue) {
    const QByteArray raw = needsQuotes(paramValue) ? '"' + paramValue + '"' : paramValue;
    for (Param& p : params) {
        if (p.name == paramName) {
            p.value = raw;
            return;
        }
    }
    params.push_back({paramName, raw});
}

void ContentLine::removeParam(const QByteArray& paramName) {
    std::erase_if(params, [&](const Param& p) { return p.name == paramName; });
}

// ---- IcsNode -----------------------------------------------------------------

IcsNode::IcsNode(const IcsNode& other)
    : raw(other.raw), name(other.name),
      component(other.component ? std::make_unique<IcsComponent>(*other.component) : nullptr) {}

// Copies the nested component with everything below it, so the two trees share no nodes and can be
// edited independently.
IcsNode& IcsNode::operator=(const IcsNode& other) {
    if (this != &other) {
        raw = other.raw;
        name = other.name;
        component = other.component ? std::make_unique<IcsComponent>(*other.component) : nullptr;
    }
    return *this;
}

IcsNode::~IcsNode() = default;

QByteArray IcsNode::unfolded() const { return unfold(raw); }

// ---- IcsComponent ------------------------------------------------------------

IcsComponent::IcsComponent(QByteArray name) : name_(std::move(name)) {
    // Lines for a component built in code; parse() stores the lines of the file here instead, so
    // their spelling survives.
    beginRaw_ = "BEGIN:" + name_ + "\r\n";
    endRaw_ = "END:" + name_ + "\r\n";
}

// Searches only the direct properties, not those of nested components. A line that does not parse
// is passed over, so a later one of the same name can still be returned.
std::optional<ContentLine> IcsComponent::line(const QByteArray& propertyName) const {
    for (const IcsNode& node : children_) {
        if (node.isComponent() || node.name != propertyName) continue;
        if (auto parsed = ContentLine::parse(node.unfolded())) return parsed;
    }
    return std::nullopt;
}

std::vector<ContentLine> IcsComponent::lines(const QByteArray& propertyName) const {
    std::vector<ContentLine> out;
    for (const IcsNode& node : children_) {
        if (node.isComponent() || node.name != propertyName) continue;
        if (auto parsed = ContentLine::parse(node.unfolded())) out.push_back(std::move(*parsed));
    }
    return out;
}

// A property whose lines all fail to parse counts as absent.
bool IcsComponent::has(const QByteArray& propertyName) const { return line(propertyName).has_value(); }

// The value is still in its escaped file form; text properties need unescapeText(). A missing
// property and an empty one both give an empty result, so use has() where the difference matters.
QByteArray IcsComponent::value(const QByteArray& propertyName) const {
    const auto l = line(propertyName);
    return l ? l->value : QByteArray();
}

void IcsComponent::insertLine(const ContentLine& line) {
    // After the last property: new lines stay ahead of nested components,
    // as writers conventionally lay components out.
    auto at = children_.end();
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->isComponent()) {
            at = it;
            break;
        }
    }
    IcsNode node;
    node.raw = line.serialize();
    node.name = line.name;
    children_.insert(at, std::move(node));
}

// Replaces the first line of that name where it stands, or inserts one if there is none. Further
// lines of the same name stay, so this suits properties that occur once.
void IcsComponent::setLine(const ContentLine& line) {
    for (IcsNode& node : children_) {
        if (!node.isComponent() && node.name == line.name) {
            node.raw = line.serialize();
            return;
        }
    }
    insertLine(line);
}

// Adds a line even when the name is already present, as repeatable properties such as EXDATE need.
void IcsComponent::addLine(const ContentLine& line) { insertLine(line); }

void IcsComponent::remove(const QByteArray& propertyName, const std::function<bool(const ContentLine&)>& which) {
    std::erase_if(children_, [&](const IcsNode& node) {
        if (node.isComponent() || node.name != propertyName) return false;
        // Without a predicate every line of that name goes, even one that does not parse; with
        // one, unparsable lines stay because they cannot be judged.
        if (!which) return true;
        const auto parsed = ContentLine::parse(node.unfolded());
        return parsed && which(*parsed);
    });
}

// Passes each parsable line of that name to `edit`, which returns nullopt to delete it, or a line
// to keep. The returned line is written only when `edit` also sets the flag, so lines it merely
// looked at keep their original bytes and folding.
void IcsComponent::rewrite(const QByteArray& propertyName,
                           const std::function<std::optional<ContentLine>(ContentLine&, bool&)>& edit) {
    for (auto it = children_.begin(); it != children_.end();) {
        if (it->isComponent() || it->name != propertyName) {
            ++it;
            continue;
        }
        auto parsed = ContentLine::parse(it->unfolded());
        if (!parsed) {
            ++it;
            continue;
        }
        bool changed = false;
        std::optional<ContentLine> result = edit(*parsed, changed);
        if (!result) {
            it = children_.erase(it);
            continue;
        }
        // Only the bytes are renewed, not the node's name, so `edit` must leave the property name
        // as it is.
        if (changed) it->raw = result->serialize();
        ++it;
    }
}

// Returns direct children only, and all of them when the name is empty. The pointers lead into
// this tree and must not be used after their component is removed.
std::vector<IcsComponent*> IcsComponent::components(const QByteArray& componentName) {
    std::vector<IcsComponent*> out;
    for (IcsNode& node : children_) {
        if (node.isComponent() && (componentName.isEmpty() || node.component->name() == componentName)) {
            out.push_back(node.component.get());
        }
    }
    return out;
}

std::vector<const IcsComponent*> IcsComponent::components(const QByteArray& componentName) const {
    std::vector<const IcsComponent*> out;
    for (const IcsNode& node : children_) {
        if (node.isComponent() && (componentName.isEmpty() || node.component->name() == componentName)) {
            out.push_back(node.component.get());
        }
    }
    return out;
}

// Places the component behind the last one of the same name, or at the end if there is none. With
// VTIMEZONE, VEVENT and VTODO present, a new VEVENT goes between the last two.
IcsComponent& IcsComponent::addComponent(IcsComponent component) {
    auto at = children_.end();
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->isComponent() && it->component->name() == component.name()) at = it + 1;
    }
    IcsNode node;
    node.component = std::make_unique<IcsComponent>(std::move(component));
    return *children_.insert(at, std::move(node))->component;
}

IcsComponent& IcsComponent::addComponentAtFront(IcsComponent component) {
    // The front means before the first nested component, still behind the properties that precede
    // it.
    auto at = std::find_if(children_.begin(), children_.end(), [](const IcsNode& n) { return n.isComponent(); });
    IcsNode node;
    node.component = std::make_unique<IcsComponent>(std::move(component));
    return *children_.insert(at, std::move(node))->component;
}

// Inserts behind the direct child `after`, compared by address, or at the end when it is not
// found. `after` must not be null: property lines hold a null component pointer, so the first of
// them would match.
IcsComponent& IcsComponent::addComponentAfter(const IcsComponent* after, IcsComponent component) {
    auto at = children_.end();
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->component.get() == after) {
            at = it + 1;
            break;
        }
    }
    IcsNode node;
    node.component = std::make_unique<IcsComponent>(std::move(component));
    return *children_.insert(at, std::move(node))->component;
}

// Looks at direct children only and returns how many were removed, so a caller can tell whether
// anything changed.
int IcsComponent::removeComponents(const std::function<bool(const IcsComponent&)>& which) {
    const auto before = children_.size();
    std::erase_if(children_, [&](const IcsNode& node) { return node.isComponent() && which(*node.component); });
    return int(before - children_.size());
}

QByteArray IcsComponent::serialize() const {
    QByteArray out = beginRaw_;
    for (const IcsNode& node : children_) out += node.isComponent() ? node.component->serialize() : node.raw;
    out += endRaw_;
    return out;
}

// ---- IcsDocument ---------------------------------------------------------------

std::optional<IcsDocument> IcsDocument::parse(const QByteArray& text) {
    IcsDocument doc;
    // The components begun but not yet ended, innermost last. The pointers stay valid because a
    // list of siblings grows only after its last component has been closed.
    std::vector<IcsComponent*> open;
    QByteArray body = text;
    if (body.startsWith("\xEF\xBB\xBF")) {
        // A byte order mark, as some Windows programs write: kept as it is.
        IcsNode bom;
        bom.raw = body.left(3);
        doc.top_.push_back(std::move(bom));
        // Left in place, the mark would become part of the first line's name and hide its BEGIN.
        body = body.mid(3);
    }
    for (QByteArray& raw : logicalLines(body)) {
        const QByteArray flat = unfold(raw);
        const QByteArray name = nameOf(flat);
        const qsizetype colon = flat.indexOf(':');
        const QByteArray value = colon < 0 ? QByteArray() : flat.mid(colon + 1).trimmed().toUpper();
        // A BEGIN without a value opens nothing and is treated below like any other line.
        if (name == "BEGIN" && !value.isEmpty()) {
            auto component = std::make_unique<IcsComponent>();
            component->name_ = value;
            component->beginRaw_ = std::move(raw);
            IcsNode node;
            node.component = std::move(component);
            std::vector<IcsNode>& siblings = open.empty() ? doc.top_ : open.back()->children_;
            siblings.push_back(std::move(node));
            open.push_back(siblings.back().component.get());
            continue;
        }
        if (name == "END") {
            // An END must name the innermost open component: END:VCALENDAR while a VEVENT is open
            // rejects the whole text, since the nesting can no longer be relied on.
            if (open.empty() || open.back()->name_ != value) return std::nullopt;
            open.back()->endRaw_ = std::move(raw);
            open.pop_back();
            continue;
        }
        IcsNode node;
        // Inside a component, blank or malformed lines are kept too, so that they are written back
        // unchanged; a blank one has an empty name.
        node.name = name;
        node.raw = std::move(raw);
        if (open.empty()) {
            // Outside any component only blank lines are tolerated.
            if (!flat.trimmed().isEmpty()) return std::nullopt;
            doc.top_.push_back(std::move(node));
        } else {
            open.back()->children_.push_back(std::move(node));
        }
    }
    // Rejects text with an unclosed component or without a top-level VCALENDAR. calendar() depends
    // on the second condition.
    if (!open.empty() || doc.calendars().empty()) return std::nullopt;
    return doc;
}

IcsDocument IcsDocument::create(const QByteArray& productId) {
    IcsDocument doc;
    IcsComponent cal("VCALENDAR");
    // iCalendar requires both VERSION and PRODID in every VCALENDAR. The product identifier is
    // written as given, without escaping.
    cal.addLine(ContentLine{"VERSION", {}, "2.0"});
    cal.addLine(ContentLine{"PRODID", {}, productId});
    IcsNode node;
    node.component = std::make_unique<IcsComponent>(std::move(cal));
    doc.top_.push_back(std::move(node));
    return doc;
}

// Needs at least one VCALENDAR at the top level, which parse() and create() both provide; calling
// front() on an empty list would be undefined behaviour.
IcsComponent& IcsDocument::calendar() { return *calendars().front(); }

const IcsComponent& IcsDocument::calendar() const {
    for (const IcsNode& node : top_) {
        if (node.isComponent() && node.component->name() == "VCALENDAR") return *node.component;
    }
    // Reaching this point is undefined behaviour, so the same condition holds as for the overload
    // above.
    Q_UNREACHABLE();
}

// A file may hold several calendars one after another; they come in file order, and calendar() is
// the first.
std::vector<IcsComponent*> IcsDocument::calendars() {
    std::vector<IcsComponent*> out;
    for (IcsNode& node : top_) {
        if (node.isComponent() && node.component->name() == "VCALENDAR") out.push_back(node.component.get());
    }
    return out;
}

QByteArray IcsDocument::serialize() const {
    QByteArray out;
    for (const IcsNode& node : top_) out += node.isComponent() ? node.component->serialize() : node.raw;
    return out;
}

// ---- Text values ---------------------------------------------------------------

QByteArray escapeText(const QString& text) {
    QByteArray out;
    // Working on bytes is enough: the escaped characters are ASCII, and ASCII bytes never occur
    // inside a multi-byte UTF-8 sequence.
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\r':
                // A CRLF pair becomes one escaped line break, and so does a lone carriage return.
                if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

QString unescapeText(const QByteArray& value) {
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // Taking both characters at once keeps an escaped backslash from escaping what
            // follows: two backslashes and an n give a backslash and the letter n, not a line
            // break. Any character other than n or N stands for itself.
            out += (next == 'n' || next == 'N') ? '\n' : next;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

}  // namespace quillet::store

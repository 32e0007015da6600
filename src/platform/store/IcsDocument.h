#pragma once

// An iCalendar file as a tree of its content lines, kept exactly as written.
//
// Writes to the store edit files that other programs made. libical's own
// parse-and-serialize loses what it does not know (unknown parameters,
// X- and newer components such as VLOCATION), so edits are made on this
// tree instead: a line that is not edited is written back byte for byte,
// with its folding and line ends; an edited property keeps every parameter
// it had unless the edit is about that parameter. libical still reads the
// values (IcsTime.h); this tree only holds text.

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillet::store {

// One property line, unfolded and split into its parts. Parameter values
// are kept raw (with their quotes); `value` is the raw value text (escaped
// as in the file).
struct ContentLine {
    struct Param {
        QByteArray name;   // upper case
        QByteArray value;  // raw, quotes included
        bool operator==(const Param&) const = default;
    };

    QByteArray name;  // upper case
    std::vector<Param> params;
    QByteArray value;

    // Parses an unfolded line; nullopt when it has no name or no ':'.
    static std::optional<ContentLine> parse(const QByteArray& unfolded);

    // The folded line (75 octets a line, never inside a UTF-8 sequence)
    // with CRLF line ends.
    QByteArray serialize() const;

    // The value of parameter `name`, without surrounding quotes.
    std::optional<QByteArray> param(const QByteArray& name) const;
    // Sets (replacing the first of that name) or adds a parameter; the value
    // is quoted when it holds ':', ';' or ','.
    void setParam(const QByteArray& name, const QByteArray& value);
    void removeParam(const QByteArray& name);

    bool operator==(const ContentLine&) const = default;
};

class IcsComponent;

// A child of a component: a property line or a nested component.
struct IcsNode {
    QByteArray raw;   // property: the line as in the file (folded, line ends included)
    QByteArray name;  // property name, upper case; empty for a blank line
    std::unique_ptr<IcsComponent> component;  // set for a nested component

    IcsNode() = default;
    IcsNode(const IcsNode& other);
    IcsNode& operator=(const IcsNode& other);
    IcsNode(IcsNode&&) noexcept = default;
    IcsNode& operator=(IcsNode&&) noexcept = default;
    ~IcsNode();

    bool isComponent() const { return component != nullptr; }
    // The line unfolded (property nodes only), without its line end.
    QByteArray unfolded() const;
};

class IcsComponent {
public:
    IcsComponent() = default;
    explicit IcsComponent(QByteArray name);

    const QByteArray& name() const { return name_; }
    const std::vector<IcsNode>& children() const { return children_; }

    // ---- Properties --------------------------------------------------------
    // The first / every property called `name`, parsed. Lines that do not
    // parse are skipped here (and kept in the file).
    std::optional<ContentLine> line(const QByteArray& name) const;
    std::vector<ContentLine> lines(const QByteArray& name) const;
    bool has(const QByteArray& name) const;
    QByteArray value(const QByteArray& name) const;  // raw value of the first, or empty

    // Replaces the first property of that name in place (keeping its
    // position), or adds the line after the last property.
    void setLine(const ContentLine& line);
    // Adds the line after the last property of the component.
    void addLine(const ContentLine& line);
    // Removes every property called `name` (for which `which` is true).
    void remove(const QByteArray& name, const std::function<bool(const ContentLine&)>& which = {});
    // Rewrites every property called `name`: `edit` gets each parsed line and
    // returns it changed (written anew), unchanged (`false`: kept as it is),
    // or nullopt to drop it.
    void rewrite(const QByteArray& name,
                 const std::function<std::optional<ContentLine>(ContentLine& line, bool& changed)>& edit);

    // ---- Components ---------------------------------------------------------
    std::vector<IcsComponent*> components(const QByteArray& name = {});
    std::vector<const IcsComponent*> components(const QByteArray& name = {}) const;
    // Adds a component after the last child component of the same name, or
    // at the end.
    IcsComponent& addComponent(IcsComponent component);
    // Adds a component before every child component (VTIMEZONEs go first).
    IcsComponent& addComponentAtFront(IcsComponent component);
    // Adds a component right after `after` (a child of this component).
    IcsComponent& addComponentAfter(const IcsComponent* after, IcsComponent component);
    // Removes the child components for which `which` is true; returns how many.
    int removeComponents(const std::function<bool(const IcsComponent&)>& which);

    // The component as text (unedited lines as they were).
    QByteArray serialize() const;

private:
    friend class IcsDocument;
    void insertLine(const ContentLine& line);

    QByteArray name_;
    QByteArray beginRaw_;
    QByteArray endRaw_;
    std::vector<IcsNode> children_;
};

class IcsDocument {
public:
    // Parses a file. nullopt when its BEGIN and END lines do not pair up or
    // it holds no VCALENDAR: such a file is never rewritten.
    static std::optional<IcsDocument> parse(const QByteArray& text);

    // A new, empty calendar with VERSION and PRODID.
    static IcsDocument create(const QByteArray& productId);

    // The first VCALENDAR of the file (a file may hold several).
    IcsComponent& calendar();
    const IcsComponent& calendar() const;
    // Every VCALENDAR, in file order.
    std::vector<IcsComponent*> calendars();

    QByteArray serialize() const;

private:
    std::vector<IcsNode> top_;  // VCALENDARs and whatever stands around them
};

// Text-value escaping of RFC 5545 (backslash, ';', ',', newline).
QByteArray escapeText(const QString& text);
QString unescapeText(const QByteArray& value);

}  // namespace quillet::store

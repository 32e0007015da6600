#pragma once

// The language model's structured reading of a typed quick-entry line: the
// schema it answers in (seven properties, each with the description that the
// model reads) and the strict conversion of its answer.

#include <QString>
#include <optional>

#include "platform/model/GeneratedContent.h"
#include "platform/model/GenerationSchema.h"

namespace quillet {

struct ParsedEvent {
    QString title;
    QString location;
    // "HH:mm" on a 24-hour clock, or empty.
    QString startTime;
    // "yyyy-MM-dd"; today's date when the text gave none.
    QString date;
    bool isAllDay = false;
    QString calendar;
    qint64 alertMinutesBefore = 0;

    friend bool operator==(const ParsedEvent&, const ParsedEvent&) = default;

    // "ParsedEvent": the seven properties in the order above, no
    // description of its own.
    static const model::GenerationSchema& generationSchema();

    // Reads an answer property by property by name: every one must be there
    // with its type (strings, a boolean, a whole number), otherwise none.
    // Other properties are ignored.
    static std::optional<ParsedEvent> fromContent(const model::GeneratedContent& content);

    // The seven properties, named and in order.
    model::GeneratedContent toContent() const;

    // An answer that is still being produced: each property absent until
    // it is there with its type.
    struct PartiallyGenerated {
        // The content's generation identifier, or a new one.
        QString id;
        std::optional<QString> title;
        std::optional<QString> location;
        std::optional<QString> startTime;
        std::optional<QString> date;
        std::optional<bool> isAllDay;
        std::optional<QString> calendar;
        std::optional<qint64> alertMinutesBefore;

        friend bool operator==(const PartiallyGenerated&, const PartiallyGenerated&) = default;

        static PartiallyGenerated fromContent(const model::GeneratedContent& content);
    };
};

}  // namespace quillet

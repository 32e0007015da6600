#pragma once

// Development builds carry the bundle identifier of the release with ".dev"
// appended ("com.fernhollow.Quillet.dev"). They mark the tray item with a
// small orange dot and say so to assistive technologies.

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace quillet {

class DevelopmentBuild {
public:
    DevelopmentBuild() = delete;

    // The dot drawn on the tray item of a development build: a circle of
    // `diameter`, its right edge `trailingInset` inside the item's right
    // edge, its top `topInset` below the item's top. Not an accessibility
    // element of its own.
    struct Badge {
        qreal diameter = 6.0;
        qreal cornerRadius = 3.0;
        qreal trailingInset = 1.0;
        qreal topInset = 2.0;
        QColor color = QColor(0xFF, 0x95, 0x00);  // the system's orange

        // Where the dot goes in an item of `size` (origin top left).
        QRectF frameIn(const QSizeF& size) const;

        bool operator==(const Badge&) const = default;
    };

    // This program's identifier ends with ".dev". Computed once.
    static bool isDevelopment();

    // In a development build, the identifier without ".dev"; else nullopt.
    static std::optional<QString> releaseBundleIdentifier();

    // In a development build, whether a release copy is running (it holds its
    // single-instance lock); false in any other build. Main thread only.
    static bool isReleaseRunning();

    // The badge in a development build; nullopt in any other build.
    static std::optional<Badge> badge();

    // The label of the badged item: `presentLabel` and "development build"
    // joined with ", " ("Today, development build"), or "development build"
    // alone when there is no present label. In any other build the label as
    // it is.
    static QString accessibilityLabel(const QString& presentLabel);

    // The rules above for a given identifier.
    static bool isDevelopmentIdentifier(const QString& bundleIdentifier);
    static std::optional<QString> releaseIdentifier(const QString& bundleIdentifier);
    static QString badgedLabel(const QString& presentLabel);
    // A copy with `bundleIdentifier` holds its lock in `runtimeDirectory`.
    static bool isRunning(const QString& bundleIdentifier, const QString& runtimeDirectory);
};

}  // namespace quillet

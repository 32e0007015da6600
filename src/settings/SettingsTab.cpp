/*
 * One table row per tab holds its stored name, title, symbol and tint, and the lookups below read
 * from it. Reading a stored name goes the other way, by comparing it with each tab's row. The
 * sidebar entry gathers the same lookups into a map for the view.
 */
#include "settings/SettingsTab.h"

#include <QCoreApplication>

namespace quillet {
namespace {

struct TabLook {
    const char* raw;
    const char* title;
    const char* systemImage;
    QRgb tint;
};

// The desktop's standard named colours.
constexpr QRgb kGray = 0xff8e8e93;
constexpr QRgb kBlue = 0xff007aff;
constexpr QRgb kRed = 0xffff3b30;
constexpr QRgb kOrange = 0xffff9500;
constexpr QRgb kPurple = 0xffaf52de;

// The enum's number is the row's index, so rows must keep the enum's order: reminders is 3 and
// finds "checklist". A new tab needs its row here, a place in allSettingsTabs to be found by name,
// and one in settingsTabGroups to be listed.
const TabLook& look(SettingsTab tab) {
    static const TabLook looks[] = {
        {"general", QT_TRANSLATE_NOOP("SettingsTab", "General"), "gearshape.fill", kGray},
        {"appearance", QT_TRANSLATE_NOOP("SettingsTab", "Appearance"), "paintpalette.fill", kBlue},
        {"calendars", QT_TRANSLATE_NOOP("SettingsTab", "Calendars"), "calendar", kRed},
        {"reminders", QT_TRANSLATE_NOOP("SettingsTab", "Reminders"), "checklist", kOrange},
        {"newEvents", QT_TRANSLATE_NOOP("SettingsTab", "New Events"), "sparkles", kPurple},
        {"about", QT_TRANSLATE_NOOP("SettingsTab", "About"), "info.circle.fill", kGray},
    };
    return looks[int(tab)];
}

}  // namespace

QString rawValue(SettingsTab tab) { return QString::fromLatin1(look(tab).raw); }

std::optional<SettingsTab> settingsTabFromRawValue(const QString& raw) {
    for (const SettingsTab tab : allSettingsTabs) {
        if (raw == QLatin1String(look(tab).raw)) return tab;
    }
    return std::nullopt;
}

// Translated at each call, because the table is static and holds the source text. The context must
// equal the one given to QT_TRANSLATE_NOOP, or the lookup finds no translation.
QString title(SettingsTab tab) { return QCoreApplication::translate("SettingsTab", look(tab).title); }

QString systemImage(SettingsTab tab) { return QString::fromLatin1(look(tab).systemImage); }

QColor tint(SettingsTab tab) { return QColor::fromRgba(look(tab).tint); }

const QList<QList<SettingsTab>>& settingsTabGroups() {
    static const QList<QList<SettingsTab>> groups{
        {SettingsTab::general, SettingsTab::appearance},
        {SettingsTab::calendars, SettingsTab::reminders, SettingsTab::newEvents},
        {SettingsTab::about},
    };
    return groups;
}

// Nothing stored and an unknown name such as "foo" both end as no tab, hence General.
SettingsTab shownSettingsTab(const std::optional<QString>& stored) {
    const std::optional<SettingsTab> tab = stored ? settingsTabFromRawValue(*stored) : std::nullopt;
    return tab.value_or(SettingsTab::general);
}

QVariantMap sidebarEntry(SettingsTab tab) {
    return {{QStringLiteral("pane"), rawValue(tab)},
            {QStringLiteral("title"), title(tab)},
            {QStringLiteral("systemImage"), systemImage(tab)},
            {QStringLiteral("tint"), tint(tab)}};
}

}  // namespace quillet

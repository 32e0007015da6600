/*
 * Turns a number into list rows that a view can roll. A change of value or format is rendered to
 * text and handed to show(), which compares it with the text shown before, adds or removes rows at
 * the left end, lays out the cells and notifies the view. A font change only lays out again. The
 * lists of slots, generations, positions and widths run in parallel by row, so they must have
 * equal lengths whenever a view can read data().
 */
#include "kit/spare/RollingNumberModel.h"

#include "kit/TabularDigits.h"
#include "platform/format/NumberFormatter.h"

namespace quillet {
namespace {

// The default precision of a decimal number: as many fraction digits as it
// takes, up to six.
constexpr int kMaximumFractionDigits = 6;

}  // namespace

// Showing the initial 0 here gives the model its rows before any property is set.
RollingNumberModel::RollingNumberModel(QObject* parent) : QAbstractListModel(parent) { show(format(value_), true); }

QString RollingNumberModel::format(double value) const {
    if (custom_) return custom_(value);
    return format::NumberFormatter::decimal(value, 0, wholeNumber_ ? 0 : kMaximumFractionDigits, localeId_);
}

void RollingNumberModel::setValue(double value) {
    if (value_ == value) return;
    // Taken before value_ is overwritten, since it decides the roll's direction.
    const bool grew = value > value_;
    value_ = value;
    emit valueChanged();
    show(format(value_), grew);
}

void RollingNumberModel::setWholeNumber(bool wholeNumber) {
    if (wholeNumber_ == wholeNumber) return;
    wholeNumber_ = wholeNumber;
    emit formatChanged();
    // A change of format has no direction of its own; slots that differ roll up.
    show(format(value_), true);
}

void RollingNumberModel::setLocaleId(const QString& localeId) {
    if (localeId_ == localeId) return;
    localeId_ = localeId;
    emit formatChanged();
    show(format(value_), true);
}

void RollingNumberModel::setFormat(Format format) {
    // Functions cannot be compared, so each call notifies. An empty function brings back the
    // decimal format.
    custom_ = std::move(format);
    emit formatChanged();
    show(this->format(value_), true);
}

void RollingNumberModel::setFont(const QFont& font) {
    if (font_ == font) return;
    font_ = font;
    emit fontChanged();
    layOut();
    // The characters stay, so only positions and widths are announced. textChanged follows because
    // contentWidth notifies through it.
    if (!slots_.isEmpty()) emit dataChanged(index(0), index(int(slots_.size()) - 1), {CellXRole, CellWidthRole});
    emit textChanged();
}

void RollingNumberModel::show(const QString& text, bool grew) {
    // A value can change without changing its text, as when the difference lies beyond the sixth
    // fraction digit; then no slot rolls.
    if (text == text_ && !slots_.isEmpty()) return;
    const QList<RollingSlot> next = rollingSlots(text_, text, grew);
    const int before = int(slots_.size());
    const int after = int(next.size());
    // Rows stay tied to their place from the right: the left end grows or
    // shrinks.
    if (after > before) {
        // From "999" to "1,000" two rows go in at 0 and 1, and the old rows 0 to 2 become 2 to 4,
        // taking their generations with them.
        beginInsertRows({}, 0, after - before - 1);
        slots_ = next;
        for (int i = 0; i < after - before; ++i) generations_.prepend(0);
        text_ = text;
        // Must come before endInsertRows(), during which views may already read the new rows'
        // positions.
        layOut();
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, 0, before - after - 1);
        // From "10" to "9" the first entry goes, so the units row keeps its own count.
        generations_.remove(0, before - after);
        slots_ = next;
        text_ = text;
        layOut();
        endRemoveRows();
    } else {
        slots_ = next;
        text_ = text;
        layOut();
    }
    for (int i = 0; i < after; ++i) {
        // A new slot counts as changed too, its previous character being null, so its generation
        // goes from 0 to 1 at once.
        if (slots_[i].changed()) ++generations_[i];
    }
    if (after > 0) emit dataChanged(index(0), index(after - 1));
    emit textChanged();
}

// Places the cells left to right, each starting where the last one ended. With digits 8 wide and a
// comma 3 wide, "1,000" gets positions 0, 8, 11, 19 and 27 and a total width of 35.
void RollingNumberModel::layOut() {
    x_.clear();
    widths_.clear();
    qreal x = 0;
    for (const RollingSlot& slot : std::as_const(slots_)) {
        const qreal w = slot.isDigit() ? TabularDigits::cellWidth(slot.character, font_)
                                       : TabularDigits::naturalWidth(QString(slot.character), font_);
        x_.append(x);
        widths_.append(w);
        x += w;
    }
    width_ = x;
}

int RollingNumberModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(slots_.size()); }

QVariant RollingNumberModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= slots_.size()) return {};
    const int row = index.row();
    const RollingSlot& slot = slots_[row];
    switch (role) {
        case CharacterRole: return QString(slot.character);
        case PreviousRole: return slot.previous.isNull() ? QString() : QString(slot.previous);
        case DirectionRole: return slot.direction;
        case GenerationRole: return generations_[row];
        case ChangeRole:
            return QVariantMap{{QStringLiteral("previous"), data(index, PreviousRole)},
                               {QStringLiteral("direction"), slot.direction},
                               {QStringLiteral("generation"), generations_[row]}};
        case CellXRole: return x_[row];
        case CellWidthRole: return widths_[row];
        default: return {};
    }
}

QHash<int, QByteArray> RollingNumberModel::roleNames() const {
    return {{CharacterRole, "character"},   {PreviousRole, "previous"}, {DirectionRole, "direction"},
            {GenerationRole, "generation"}, {ChangeRole, "change"},     {CellXRole, "cellX"},
            {CellWidthRole, "cellWidth"}};
}

}  // namespace quillet

/*
 * Builds the common errors, pairing a code that callers can compare with a fixed sentence ready
 * for display.
 */
#include "platform/store/StoreError.h"

namespace quillet::store {

StoreError StoreError::notAvailable() {
    return {Code::NotAvailable, QStringLiteral("The calendar store can’t do this yet.")};
}

StoreError StoreError::notFound() {
    return {Code::NotFound, QStringLiteral("It has been deleted or changed elsewhere.")};
}

StoreError StoreError::destination() {
    return {Code::Destination, QStringLiteral("The chosen calendar or list is no longer available.")};
}

StoreError StoreError::readOnly() {
    return {Code::ReadOnly, QStringLiteral("It can’t be changed: its calendar is read-only.")};
}

// The text is passed through unchanged, so the caller must supply a sentence fit for the user.
StoreError StoreError::io(const QString& message) {
    return {Code::Io, message};
}

}  // namespace quillet::store

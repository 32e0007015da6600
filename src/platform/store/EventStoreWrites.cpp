// Write operations of EventStore, until the store's writer provides them in
// its own files (this file then goes away). Every write reports that it is
// not available, so no caller mistakes it for success.

#include "platform/store/EventStore.h"

namespace quillet::store {

Expected<StoreEvent> EventStore::createEvent(const StoreEvent&) { return unexpected(StoreError::notAvailable()); }
Expected<StoreEvent> EventStore::saveEvent(const StoreEvent&, Span) { return unexpected(StoreError::notAvailable()); }
Expected<void> EventStore::removeEvent(const StoreEvent&, Span) { return unexpected(StoreError::notAvailable()); }
Expected<StoreEvent> EventStore::moveEvent(const StoreEvent&, const QString&) {
    return unexpected(StoreError::notAvailable());
}
Expected<StoreReminder> EventStore::createReminder(const StoreReminder&) {
    return unexpected(StoreError::notAvailable());
}
Expected<StoreReminder> EventStore::saveReminder(const StoreReminder&) {
    return unexpected(StoreError::notAvailable());
}
Expected<void> EventStore::removeReminder(const StoreReminder&) { return unexpected(StoreError::notAvailable()); }
Expected<StoreReminder> EventStore::moveReminder(const StoreReminder&, const QString&) {
    return unexpected(StoreError::notAvailable());
}

}  // namespace quillet::store

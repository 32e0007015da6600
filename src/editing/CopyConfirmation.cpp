/*
 * Copies a link, shows a timed confirmation and announces it. A single optional time stamp holds
 * the state: while it is set the checkmark shows, and each delayed reset compares its own stamp
 * with it.
 */
#include "editing/CopyConfirmation.h"

#include <QPointer>

#include "kit/Announcer.h"
#include "platform/app/Scheduler.h"
#include "platform/workspace/Clipboard.h"

namespace quillet {

CopyConfirmation::CopyConfirmation(Scheduler& scheduler, Announcer& announcer, QObject* parent)
    : QObject(parent), scheduler_(scheduler), announcer_(announcer) {}

void CopyConfirmation::copy(const QUrl& url) {
    workspace::Clipboard::copy(url.toString(QUrl::FullyEncoded), url);
    const Clock::MonotonicPoint stamp = scheduler_.clock().monotonicNow();
    const bool wasCopied = copied();
    copiedAt_ = stamp;
    if (!wasCopied) emit copiedChanged();
    announcer_.announce(announcement());
    scheduler_.after(kHold, [self = QPointer<CopyConfirmation>(this), stamp] {
        // For clicks at 0 and 1000 ms, the reset at 1500 ms finds the later stamp and leaves it,
        // and the one at 2500 ms clears it.
        if (!self || self->copiedAt_ != stamp) return;
        self->copiedAt_.reset();
        emit self->copiedChanged();
    });
}

QString CopyConfirmation::helpText() { return tr("Copy link"); }
QString CopyConfirmation::accessibilityLabel() { return tr("Copy meeting link"); }
QString CopyConfirmation::announcement() { return tr("Copied"); }

}  // namespace quillet

/*
 * Turns key presses and focus requests into calls on a QuickEntryHost and on the QuickEntryModel
 * it supplies. setHostObject wires up the host, and followModel then keeps model_ and its text
 * connection in step with the model the host returns. handleKey checks for a composition first and
 * passes arrows, Escape and Return to their handlers, which work down their cases and stop at the
 * first that applies. Host, model and text field are held in QPointers, not owned, so one that is
 * destroyed reads as null.
 */
#include "quickentry/QuickEntryField.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QTimer>

namespace quillet {

QuickEntryField::QuickEntryField(QObject* parent) : QObject(parent) {}

QuickEntryField::~QuickEntryField() = default;

void QuickEntryField::setHostObject(QObject* host) {
    if (host == hostObject_) return;
    // Cut the old host's connections before host_ changes, otherwise its signals would go on
    // requesting focus here. An object of another type is still kept in hostObject_ but leaves
    // host_ null.
    for (const QMetaObject::Connection& c : hostConnections_) disconnect(c);
    hostConnections_.clear();
    hostObject_ = host;
    host_ = qobject_cast<QuickEntryHost*>(host);
    if (host_) {
        hostConnections_ << connect(host_, &QuickEntryHost::focusRequestChanged, this, &QuickEntryField::requestFocus)
                         << connect(host_, &QuickEntryHost::quickEntryChanged, this, &QuickEntryField::followModel)
                         << connect(host_, &QObject::destroyed, this, [this] {
                                // QPointers to the host are already null when destroyed is
                                // emitted, so host() and model() answer null to whoever listens.
                                emit hostChanged();
                                followModel();
                            });
    }
    emit hostChanged();
    followModel();
}

QuickEntryModel* QuickEntryField::model() const { return host_ ? host_->quickEntry() : nullptr; }

void QuickEntryField::followModel() {
    QuickEntryModel* current = model();
    if (current == model_) return;
    disconnect(modelConnection_);
    model_ = current;
    if (model_) {
        modelConnection_ = connect(model_, &QuickEntryModel::textChanged, this, &QuickEntryField::updateHasText);
    }
    emit modelChanged();
    updateHasText();
}

void QuickEntryField::updateHasText() {
    const bool has = hasText();
    // hasText_ holds the last announced value, while hasText() reads the model live. Typing "a"
    // and then "ab" emits once, for the step from empty to "a".
    if (has == hasText_) return;
    hasText_ = has;
    emit hasTextChanged();
}

bool QuickEntryField::hasText() const { return model_ && !model_->text().isEmpty(); }

void QuickEntryField::setComposing(bool composing) {
    if (composing == composing_) return;
    composing_ = composing;
    emit composingChanged();
}

void QuickEntryField::setTextField(QObject* field) {
    if (field == textField_) return;
    textField_ = field;
    emit textFieldChanged();
}

bool QuickEntryField::isComposing() const {
    if (composing_) return true;
    // The window's focused text item may be another field (a composition
    // that began there) and says so itself.
    const QObject* focus = QGuiApplication::focusObject();
    return focus && focus->property("inputMethodComposing").toBool();
}

// ---- keys ----------------------------------------------------------------------------------

bool QuickEntryField::handleKey(int key, int modifiers, bool isAutoRepeat) {
    if (isComposing()) return false;
    switch (key) {
    case Qt::Key_Up:
        return handleArrow(-1);
    case Qt::Key_Down:
        return handleArrow(+1);
    case Qt::Key_Escape:
        return handleEscape();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return acts once per press; its repeats go to the text field.
        if (isAutoRepeat) return false;
        return handleReturn((modifiers & Qt::ControlModifier) != 0);
    default:
        return false;
    }
}

bool QuickEntryField::keepsFromShortcuts(int modifiers) const {
    constexpr int commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift is left out of the mask: during a composition Shift alone still gives true, while
    // Ctrl+Shift gives false.
    return isComposing() && (modifiers & commandKeys) == 0;
}

bool QuickEntryField::handleArrow(int delta) {
    if (!host_ || hasText()) return false;
    host_->moveHighlight(delta);
    return true;
}

bool QuickEntryField::handleEscape() {
    // Without a host Escape is still consumed, unlike the arrows and Return, which then return
    // false.
    if (!host_) return true;
    if (host_->hasPendingDeletion()) {
        host_->withdrawDeletion();
    } else if (hasText()) {
        model_->setText(QString());
    } else if (model_ && model_->dayHint()) {
        model_->clearDayHint();
    } else if (host_->hasHighlight()) {
        host_->clearHighlight();
    } else {
        host_->dismissPanel();
    }
    return true;
}

bool QuickEntryField::handleReturn(bool command) {
    if (!host_) return false;
    if (hasText()) {
        // The commit clears the line on success, ignores a second Return
        // while it runs and reports failures in the model's error message.
        const QPointer<QuickEntryHost> host = host_;
        // The commit may end after the host is gone, so the callback holds a QPointer and tests
        // it. A commit that ends without a confirmation reveals nothing.
        model_->commit([host](std::optional<QuickEntryModel::Confirmation> confirmation) {
            if (confirmation && host) host->reveal(*confirmation);
        });
        return true;
    }
    if (host_->isOverdueGroupHighlighted()) {
        host_->toggleOverdueReminders();
        return true;
    }
    if (const std::optional<AgendaReminder> reminder = host_->highlightedReminder()) {
        host_->setCompleted(*reminder, !host_->isCompleted(*reminder));
        return true;
    }
    if (const std::optional<AgendaEvent> event = host_->highlightedEvent()) {
        if (command && event->meetingLink()) {
            const MeetingLink link = *event->meetingLink();
            host_->markMeetingHandled(*event);
            host_->dismissPanel();
            // Tested again because host_ turns null if dismissing the panel destroys the host. The
            // link was copied and the meeting marked before that call for the same reason.
            if (host_) host_->openMeetingLink(link);
        } else {
            host_->open(*event);
        }
        return true;
    }
    return false;
}

// ---- focus and Clear -----------------------------------------------------------------------

void QuickEntryField::appear() { requestFocus(); }

void QuickEntryField::requestFocus() {
    emit focusRequested();
    // On a later turn, once the focus change has taken effect.
    QTimer::singleShot(0, this, &QuickEntryField::selectAllInFocus);
}

void QuickEntryField::selectAllInFocus() {
    QObject* target = QGuiApplication::focusObject();
    if (!target) target = textField_;
    if (!target) return;
    const QMetaObject* meta = target->metaObject();
    // The focus object may have no selectAll; looking it up first keeps invokeMethod from logging
    // a warning.
    if (meta->indexOfMethod("selectAll()") < 0) return;
    QMetaObject::invokeMethod(target, "selectAll");
}

void QuickEntryField::clear() {
    if (model_) model_->setText(QString());
}

}  // namespace quillet

#pragma once

// The keyboard hub of the agenda screen: the quick-entry field's key
// routing, focus requests and Clear, as QuickEntryView drives them.
//
// While the field has the focus its keys serve the agenda too:
//   Up / Down   move the agenda's highlight while the field is empty (with
//               any text, a space included, they move the caret);
//   Escape      one step back per press: the delete question, the typed
//               text, the picked day, the highlight, and last the panel;
//   Return      adds the typed text, or with an empty field acts on the
//               highlighted row (opens an event, ticks or unticks a
//               reminder, folds the overdue group); Ctrl+Return on an event
//               with a meeting link joins it.
// No key is taken while an input method is composing: the composition gets
// every key (Escape cancels it, Return commits it, the arrows move in it).
//
// A focus request (a new `focusRequest` of the host, and the first
// appearance) asks the view for the focus at once and selects the whole text
// of whatever then holds the focus on a later turn of the event loop, so the
// next keystroke replaces it.
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "quickentry/QuickEntryHost.h"

namespace quillet {

class QuickEntryField : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A QuickEntryHost (anything else counts as none).
    Q_PROPERTY(QObject* host READ hostObject WRITE setHostObject NOTIFY hostChanged)
    // The host's QuickEntryModel, or null.
    Q_PROPERTY(QObject* model READ modelObject NOTIFY modelChanged)
    // An input method is composing in the field (its preedit text).
    Q_PROPERTY(bool composing READ composing WRITE setComposing NOTIFY composingChanged)
    // The text field: it is selected when the application reports no focus
    // object (a window that is not active).
    Q_PROPERTY(QObject* textField READ textField WRITE setTextField NOTIFY textFieldChanged)
    // The field's text is not empty (spaces count): the Clear button shows.
    Q_PROPERTY(bool hasText READ hasText NOTIFY hasTextChanged)

public:
    explicit QuickEntryField(QObject* parent = nullptr);
    ~QuickEntryField() override;

    QObject* hostObject() const { return hostObject_; }
    QuickEntryHost* host() const { return host_; }
    void setHostObject(QObject* host);
    QuickEntryModel* model() const;
    bool composing() const { return composing_; }
    void setComposing(bool composing);
    QObject* textField() const { return textField_; }
    void setTextField(QObject* field);
    bool hasText() const;

    // One key press; true when it was handled (and is consumed), false when
    // it takes its normal course (the text field, an input method).
    Q_INVOKABLE bool handleKey(int key, int modifiers, bool isAutoRepeat);

    // Whether a key that would trigger a window shortcut (the delete
    // question's Escape, say) stays with the field instead: the keys of an
    // input method's composition do, except with Ctrl, Alt or Meta held.
    Q_INVOKABLE bool keepsFromShortcuts(int modifiers) const;

    // The three handlers (without the composition check of handleKey).
    bool handleArrow(int delta);
    bool handleEscape();
    // `command`: the Ctrl key (the desktop's Command) is held.
    bool handleReturn(bool command);

    // An input method is composing: the field's own flag, or the focused
    // object's of the application.
    bool isComposing() const;

    // The view was shown: take the focus as for a focus request.
    Q_INVOKABLE void appear();
    // The Clear button: empties the text and does nothing else.
    Q_INVOKABLE void clear();

signals:
    void hostChanged();
    void modelChanged();
    void composingChanged();
    void textFieldChanged();
    void hasTextChanged();
    // The view gives the text field the keyboard focus.
    void focusRequested();

private:
    QObject* modelObject() const { return model(); }
    void requestFocus();
    void selectAllInFocus();
    void followModel();
    void updateHasText();

    QPointer<QObject> hostObject_;
    QPointer<QuickEntryHost> host_;
    QPointer<QuickEntryModel> model_;
    QPointer<QObject> textField_;
    QList<QMetaObject::Connection> hostConnections_;
    QMetaObject::Connection modelConnection_;
    bool composing_ = false;
    bool hasText_ = false;
};

}  // namespace quillet

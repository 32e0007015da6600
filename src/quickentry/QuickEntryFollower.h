#pragma once

// The base of the quick entry's view models: follows one QuickEntryModel
// (the `model` property) and calls `refresh` whenever what the draft's card
// and the calendar picker show may have changed: the draft, the picked
// calendar, the kind of target, the default calendar or list chosen in the
// settings, or the store's writable calendars and lists.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quillet {

class QuickEntryModel;

class QuickEntryFollower : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // A QuickEntryModel (anything else counts as none).
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)

public:
    explicit QuickEntryFollower(QObject* parent = nullptr);
    ~QuickEntryFollower() override;

    QuickEntryModel* model() const { return model_; }
    QObject* modelObject() const { return modelObject_; }
    void setModelObject(QObject* model);

signals:
    void modelChanged();

protected:
    // Re-reads the model (none when `model()` is null) and notifies what
    // changed.
    virtual void refresh() = 0;

private:
    QPointer<QObject> modelObject_;
    QPointer<QuickEntryModel> model_;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace quillet

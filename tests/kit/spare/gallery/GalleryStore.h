#pragma once

// The store file page: a list of numbers kept in a document in a folder of
// the gallery's own, which the page can damage in the ways the store
// survives, then load and save.

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "kit/spare/StoreFile.h"

namespace quillet {

class GalleryStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString document READ document NOTIFY changed)
    Q_PROPERTY(QString result READ result NOTIFY changed)
    Q_PROPERTY(QStringList copies READ copies NOTIFY changed)
    Q_PROPERTY(bool canCleanUp READ canCleanUp NOTIFY changed)

public:
    explicit GalleryStore(QObject* parent = nullptr);
    ~GalleryStore() override;

    QString folder() const { return dir_.path(); }
    QString document() const { return document_; }
    QString result() const { return result_; }
    QStringList copies() const { return copies_; }
    bool canCleanUp() const { return canCleanUp_; }

    // "good", "lossy", "garbage", "empty" or "none" (no file at all).
    Q_INVOKABLE void writeDocument(const QString& kind);
    Q_INVOKABLE void load();
    Q_INVOKABLE void save(const QString& numbers);

signals:
    void changed();

private:
    using Numbers = StoreFile<LossyArray<int>>;
    void refresh();

    QTemporaryDir dir_;
    std::unique_ptr<Numbers> store_;
    QString document_;
    QString result_ = QStringLiteral("Nothing loaded yet");
    QStringList copies_;
    bool canCleanUp_ = false;
};

}  // namespace quillet

#pragma once

// Ed25519 signatures of the update feed and its archives, in libsodium's
// multi-part form (crypto_sign_init / update / final), so that an archive
// of any size is verified while it is read in chunks. A key or signature
// that does not decode counts as no key or no signature.

#include <QByteArray>
#include <QString>
#include <optional>

namespace quillet::updates {

class UpdatePublicKey {
public:
    // The key as base64 text; none when it is not 32 bytes of base64.
    static std::optional<UpdatePublicKey> fromBase64(const QString& text);
    const QByteArray& bytes() const { return bytes_; }

private:
    explicit UpdatePublicKey(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QByteArray bytes_;
};

// A 64-byte signature from base64; none when it does not decode to one.
std::optional<QByteArray> decodeSignature(const QString& base64);

// Whether `signature` signs `message` under `key`.
bool verifySignature(const QByteArray& message, const QByteArray& signature, const UpdatePublicKey& key);

// As above over a file's bytes, read in chunks; false when it cannot be read.
bool verifyFileSignature(const QString& path, const QByteArray& signature, const UpdatePublicKey& key);

}  // namespace quillet::updates

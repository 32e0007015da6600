#pragma once

// An Ed25519 key pair made for one test, signing as releases are signed: in
// libsodium's multi-part form, over a payload or a file read in chunks.

#include <QByteArray>
#include <QString>

namespace quillet::test {

class TestSigningKey {
public:
    TestSigningKey();  // a fresh pair

    QString publicKeyBase64() const;
    QByteArray sign(const QByteArray& message) const;  // 64 bytes
    QByteArray signFile(const QString& path) const;    // empty when it cannot be read
    // A one-shot signature of the same key, which releases are not signed
    // with (to show it is refused).
    QByteArray signDetached(const QByteArray& message) const;

    // {"payload": base64(payload), "signature": base64(signature of payload)}
    QByteArray signedFeed(const QByteArray& payload) const;

private:
    QByteArray publicKey_;
    QByteArray secretKey_;
};

}  // namespace quillet::test

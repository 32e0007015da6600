/*
 * Makes a throwaway Ed25519 key pair in the constructor and signs with it through libsodium.
 * `sign` and `signFile` use the multi-part calls (init, update, final), and `signedFeed` wraps a
 * payload and its `sign` signature in a JSON envelope. `signDetached` uses the one-shot call,
 * whose signatures do not verify as multi-part ones.
 */
#include "support/updates/TestSigningKey.h"

#include <sodium.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillet::test {

// The buffers get their full size first, because libsodium writes into them through raw pointers.
// `sodium_init` returns 1 when it has run before, so only a negative result is a failure.
TestSigningKey::TestSigningKey() : publicKey_(crypto_sign_PUBLICKEYBYTES, 0), secretKey_(crypto_sign_SECRETKEYBYTES, 0) {
    if (sodium_init() < 0) qFatal("libsodium does not start");
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey_.data()),
                        reinterpret_cast<unsigned char*>(secretKey_.data()));
}

QString TestSigningKey::publicKeyBase64() const { return QString::fromLatin1(publicKey_.toBase64()); }

// The multi-part form signs a hash of the message, which lets `signFile` give the same signature
// for the same bytes without loading them at once.
QByteArray TestSigningKey::sign(const QByteArray& message) const {
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey_.constData()));
    return signature;
}

QByteArray TestSigningKey::signFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    crypto_sign_state state;
    crypto_sign_init(&state);
    QByteArray chunk(64 * 1024, 0);
    qint64 count = 0;
    // Only the `count` bytes just read are hashed; the rest of the buffer may hold data from the
    // previous chunk.
    while ((count = file.read(chunk.data(), chunk.size())) > 0) {
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(count));
    }
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey_.constData()));
    return signature;
}

QByteArray TestSigningKey::signDetached(const QByteArray& message) const {
    QByteArray signature(crypto_sign_BYTES, 0);
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.constData()), quint64(message.size()),
                         reinterpret_cast<const unsigned char*>(secretKey_.constData()));
    return signature;
}

// The signature covers the raw payload, not its base64 text, so a reader must decode before
// verifying. The payload `{}` is carried as "e30=", but the two original bytes are what is signed.
QByteArray TestSigningKey::signedFeed(const QByteArray& payload) const {
    const QJsonObject envelope{{QStringLiteral("payload"), QString::fromLatin1(payload.toBase64())},
                               {QStringLiteral("signature"), QString::fromLatin1(sign(payload).toBase64())}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

}  // namespace quillet::test

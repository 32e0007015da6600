/*
 * Decodes keys and signatures of a fixed size and checks signatures over a block of memory or a
 * file. Both public checks hand verifyParts a function that pushes the message through libsodium,
 * so the size tests and the final verdict exist once. The multi-part form signs a hash of the
 * message, so a signature made with the one-shot crypto_sign_detached does not pass here.
 */
#include "platform/updates/UpdateSignature.h"

#include <QFile>
#include <mutex>
#include <sodium.h>

namespace quillet::updates {
namespace {

constexpr qint64 kChunk = 64 * 1024;

// sodium_init gives 0 the first time, 1 when the library was already set up and -1 on failure. The
// outcome is kept: after a failure every later check in this process is false.
bool sodiumReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

std::optional<QByteArray> decodeExactly(const QString& text, qsizetype size) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The size test matters because libsodium takes bare pointers and reads fixed lengths from
    // them.
    if (!decoded || decoded.decoded.size() != size) return std::nullopt;
    return decoded.decoded;
}

// The multi-part check: the message goes through `feed`, which hands its
// bytes to `update` in pieces and says whether it could read them all.
template <typename Feed>
bool verifyParts(const QByteArray& signature, const UpdatePublicKey& key, Feed&& feed) {
    if (!sodiumReady() || signature.size() != crypto_sign_BYTES || key.bytes().size() != crypto_sign_PUBLICKEYBYTES) {
        return false;
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    const auto update = [&state](const char* data, qint64 size) {
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(data), static_cast<unsigned long long>(size));
    };
    // A read that breaks off ends here, before any verdict on the part already hashed.
    if (!feed(update)) return false;
    auto* sig = reinterpret_cast<unsigned char*>(const_cast<char*>(signature.constData()));
    return crypto_sign_final_verify(&state, sig, reinterpret_cast<const unsigned char*>(key.bytes().constData())) == 0;
}

}  // namespace

std::optional<UpdatePublicKey> UpdatePublicKey::fromBase64(const QString& text) {
    auto bytes = decodeExactly(text, crypto_sign_PUBLICKEYBYTES);
    if (!bytes) return std::nullopt;
    return UpdatePublicKey(std::move(*bytes));
}

std::optional<QByteArray> decodeSignature(const QString& base64) { return decodeExactly(base64, crypto_sign_BYTES); }

bool verifySignature(const QByteArray& message, const QByteArray& signature, const UpdatePublicKey& key) {
    return verifyParts(signature, key, [&message](const auto& update) {
        update(message.constData(), message.size());
        return true;
    });
}

bool verifyFileSignature(const QString& path, const QByteArray& signature, const UpdatePublicKey& key) {
    return verifyParts(signature, key, [&path](const auto& update) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
        QByteArray chunk(kChunk, Qt::Uninitialized);
        for (;;) {
            // Only the bytes actually read are passed on: a 150000-byte file normally gives 65536,
            // 65536 and 18928, then 0 for the end.
            const qint64 read = file.read(chunk.data(), kChunk);
            if (read < 0) return false;
            if (read == 0) return true;
            update(chunk.constData(), read);
        }
    });
}

}  // namespace quillet::updates

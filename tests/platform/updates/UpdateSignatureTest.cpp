/*
 * Checks that update signatures verify only for the exact bytes, the right key and the right
 * Ed25519 form, both for data in memory and for files. The tests make fresh key pairs, sign some
 * bytes, then change one thing at a time and expect a refusal. File checks go through writeTemp,
 * which reuses a single path, so each call replaces the content that the previous one wrote.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/updates/UpdateSignature.h"
#include "support/TestEnvironment.h"
#include "support/updates/TestSigningKey.h"

namespace quillet::updates {
namespace {

// A fresh key pair, signing as releases are signed.
struct KeyPair : quillet::test::TestSigningKey {
    // Passes the public key through its base64 text, so the verifying tests rely on fromBase64 as
    // well. The result is dereferenced at once and must hold a key.
    UpdatePublicKey key() const { return *UpdatePublicKey::fromBase64(publicKeyBase64()); }
};

// Works on its own copy, so the caller's bytes stay intact. One bit changes and the length does
// not: 'o' (0x6f) becomes 'n' (0x6e). The index must lie inside the array.
QByteArray flipped(QByteArray bytes, qsizetype at) {
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// The file is closed, and so flushed, when the function returns, before a caller reads it through
// the path.
QString writeTemp(const QByteArray& data) {
    const QString path = quillet::test::privateRoot() + "/signed.bin";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    return path;
}

TEST(UpdateSignatureTest, KeysAndSignaturesDecodeOnlyAtTheirSize) {
    const QByteArray key32(32, 'k');
    const QByteArray sig64(64, 's');
    EXPECT_TRUE(UpdatePublicKey::fromBase64(QString::fromLatin1(key32.toBase64())));
    EXPECT_EQ(UpdatePublicKey::fromBase64(" " + QString::fromLatin1(key32.toBase64()) + "\n")->bytes(), key32);
    EXPECT_TRUE(UpdatePublicKey::fromBase64("49umd2mh8q5VcKxkEurYVvzFLe+GWJtpXl/yWa8nHD0="));
    EXPECT_EQ(decodeSignature(QString::fromLatin1(sig64.toBase64())), sig64);

    // 31, 32 and 33 bytes all encode to 44 base64 characters, so the length of the text cannot
    // tell them apart; the decoded size has to be checked.
    const QStringList badKeys = {
        "",
        QString::fromLatin1(QByteArray(31, 'k').toBase64()),
        QString::fromLatin1(QByteArray(33, 'k').toBase64()),
        QString::fromLatin1(QByteArray(64, 'k').toBase64()),
        "49umd2mh8q5VcKxkEurYVvzFLe*GWJtpXl/yWa8nHD0=",  // not base64
        "49umd2mh8q5VcKxkEurYVvzFLe+GWJtpXl/yWa8nHD0=49umd2mh",
        "49umd2mh8q5VcKxkEurYVvzFLe+GWJtpXl/yWa8nHD0é",
    };
    for (const QString& text : badKeys) EXPECT_FALSE(UpdatePublicKey::fromBase64(text)) << text.toStdString();
    for (const QString& text : {QString(), QString::fromLatin1(QByteArray(63, 's').toBase64()),
                                QString::fromLatin1(QByteArray(65, 's').toBase64()), QString("!!!!")}) {
        EXPECT_FALSE(decodeSignature(text)) << text.toStdString();
    }
}

TEST(UpdateSignatureTest, OnlyTheSignedBytesUnderTheRightKeyVerify) {
    const KeyPair pair;
    const KeyPair other;
    const QByteArray message = R"({"format": 1, "releases": []})";
    const QByteArray signature = pair.sign(message);
    EXPECT_TRUE(verifySignature(message, signature, pair.key()));

    EXPECT_FALSE(verifySignature(flipped(message, 3), signature, pair.key()));
    EXPECT_FALSE(verifySignature(message + " ", signature, pair.key()));
    EXPECT_FALSE(verifySignature(message.chopped(1), signature, pair.key()));
    // An Ed25519 signature is two 32-byte halves; bytes 0 and 63 touch one each.
    EXPECT_FALSE(verifySignature(message, flipped(signature, 0), pair.key()));
    EXPECT_FALSE(verifySignature(message, flipped(signature, 63), pair.key()));
    EXPECT_FALSE(verifySignature(message, signature, other.key()));
    EXPECT_FALSE(verifySignature(message, signature.left(63), pair.key()));
    EXPECT_FALSE(verifySignature(message, QByteArray(), pair.key()));
}

TEST(UpdateSignatureTest, APlainDetachedSignatureIsNotTheMultiPartForm) {
    // Both are Ed25519, but the multi-part form signs a digest of the
    // message; a one-shot signature of the same bytes must not pass.
    const KeyPair pair;
    const QByteArray message = "release archive";
    const QByteArray detached = pair.signDetached(message);
    EXPECT_FALSE(verifySignature(message, detached, pair.key()));
    EXPECT_FALSE(verifyFileSignature(writeTemp(message), detached, pair.key()));
}

TEST(UpdateSignatureTest, AFileIsVerifiedAcrossItsChunks) {
    const KeyPair pair;
    const KeyPair other;
    // More than three 64 KiB chunks and a partial one.
    QByteArray data;
    // The running numbers make the chunks differ, so a chunk read twice or out of order would
    // change the result.
    for (int i = 0; data.size() < 3 * 65536 + 1234; ++i) data += QByteArray::number(i) + ',';
    const QByteArray signature = pair.sign(data);
    const QString path = writeTemp(data);
    // These three checks need the original content and so come before the writeTemp calls below,
    // which overwrite the same path.
    EXPECT_TRUE(verifyFileSignature(path, signature, pair.key()));
    EXPECT_FALSE(verifyFileSignature(path, signature, other.key()));
    EXPECT_FALSE(verifyFileSignature(path, flipped(signature, 10), pair.key()));

    // A change in each chunk, the first byte and the last.
    for (qsizetype at : {qsizetype(0), qsizetype(65535), qsizetype(65536), qsizetype(2 * 65536 + 17), data.size() - 1}) {
        SCOPED_TRACE(at);
        EXPECT_FALSE(verifyFileSignature(writeTemp(flipped(data, at)), signature, pair.key()));
    }
    EXPECT_FALSE(verifyFileSignature(writeTemp(data + "x"), signature, pair.key()));
    EXPECT_FALSE(verifyFileSignature(writeTemp(data.chopped(1)), signature, pair.key()));
    EXPECT_FALSE(verifyFileSignature(path + ".missing", signature, pair.key()));

    // An empty file has no chunk to feed in, yet its signature is still valid.
    const QByteArray empty;
    EXPECT_TRUE(verifyFileSignature(writeTemp(empty), pair.sign(empty), pair.key()));
}

}  // namespace
}  // namespace quillet::updates

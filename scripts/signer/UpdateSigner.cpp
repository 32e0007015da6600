// Signs Quillet's updates with Ed25519 in libsodium's multi-part form, the
// form the program verifies (archives are read in chunks there).
//
//   quillet-update-signer keygen SECRET_FILE       new key pair; prints the public key
//   quillet-update-signer public SECRET_FILE       prints the public key of a secret key
//   quillet-update-signer sign SECRET_FILE FILE    prints the signature of FILE
//   quillet-update-signer feed SECRET_FILE PAYLOAD prints the feed document for PAYLOAD
//
// SECRET_FILE holds libsodium's 64-byte secret key in base64. Every value
// printed is base64; the feed is {"payload": …, "signature": …}, the
// signature being over the payload's bytes as they are in the file.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

int fail(const std::string& message) {
    std::fprintf(stderr, "quillet-update-signer: %s\n", message.c_str());
    return 1;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string base64(const unsigned char* data, size_t size) {
    std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Reads a whole file through `chunk`, 64 KiB at a time.
template <typename Chunk>
bool readChunks(const char* path, Chunk&& chunk) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<unsigned char> block(64 * 1024);
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return got == 0;
        }
        chunk(block.data(), size_t(got));
    }
}

struct SecretKey {
    unsigned char bytes[crypto_sign_SECRETKEYBYTES];
    const unsigned char* publicKey() const { return bytes + crypto_sign_SECRETKEYBYTES - crypto_sign_PUBLICKEYBYTES; }
};

std::optional<SecretKey> readSecretKey(const char* path, std::string* error) {
    std::string text;
    if (!readChunks(path, [&text](const unsigned char* data, size_t size) { text.append(data, data + size); })) {
        *error = systemError(std::string("cannot read ") + path);
        return std::nullopt;
    }
    SecretKey key;
    size_t length = 0;
    const int decoded = sodium_base642bin(key.bytes, sizeof key.bytes, text.data(), text.size(), " \t\r\n", &length,
                                          nullptr, sodium_base64_VARIANT_ORIGINAL);
    sodium_memzero(text.data(), text.size());
    if (decoded != 0 || length != sizeof key.bytes) {
        *error = std::string(path) + " does not hold a 64-byte secret key in base64";
        return std::nullopt;
    }
    // The key's second half is its public key: a damaged file shows here.
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_ed25519_sk_to_seed(seed, key.bytes);
    crypto_sign_seed_keypair(pk, sk, seed);
    const bool consistent = std::memcmp(pk, key.publicKey(), sizeof pk) == 0;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(sk, sizeof sk);
    if (!consistent) {
        *error = std::string(path) + " holds a damaged secret key";
        return std::nullopt;
    }
    return key;
}

// The multi-part signature of a file's bytes, as base64; `contents`, when
// given, gets the bytes too.
std::optional<std::string> signFile(const SecretKey& key, const char* path, std::string* contents) {
    crypto_sign_state state;
    crypto_sign_init(&state);
    const bool read = readChunks(path, [&](const unsigned char* data, size_t size) {
        crypto_sign_update(&state, data, size);
        if (contents) contents->append(data, data + size);
    });
    if (!read) return std::nullopt;
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_final_create(&state, signature, nullptr, key.bytes);
    return base64(signature, sizeof signature);
}

int keygen(const char* path) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    std::string text = base64(sk, sizeof sk) + "\n";
    sodium_memzero(sk, sizeof sk);
    // A key that exists is never overwritten: it may be the only copy.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(systemError(std::string("cannot create ") + path));
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size()) &&
                         ::fsync(fd) == 0;
    sodium_memzero(text.data(), text.size());
    if (::close(fd) != 0 || !written) {
        const std::string message = systemError(std::string("cannot write ") + path);
        ::unlink(path);
        return fail(message);
    }
    std::printf("%s\n", base64(pk, sizeof pk).c_str());
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: quillet-update-signer keygen SECRET_FILE\n"
                 "       quillet-update-signer public SECRET_FILE\n"
                 "       quillet-update-signer sign SECRET_FILE FILE\n"
                 "       quillet-update-signer feed SECRET_FILE PAYLOAD.json\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) return fail("libsodium cannot start");
    if (argc < 3) return usage();
    const std::string command = argv[1];
    if (command == "keygen" && argc == 3) return keygen(argv[2]);

    const bool known = (command == "public" && argc == 3) || ((command == "sign" || command == "feed") && argc == 4);
    if (!known) return usage();
    std::string error;
    const std::optional<SecretKey> key = readSecretKey(argv[2], &error);
    if (!key) return fail(error);
    if (command == "public") {
        std::printf("%s\n", base64(key->publicKey(), crypto_sign_PUBLICKEYBYTES).c_str());
        return 0;
    }
    std::string payload;
    const std::optional<std::string> signature = signFile(*key, argv[3], command == "feed" ? &payload : nullptr);
    if (!signature) return fail(systemError(std::string("cannot read ") + argv[3]));
    if (command == "sign") {
        std::printf("%s\n", signature->c_str());
    } else {
        const auto* data = reinterpret_cast<const unsigned char*>(payload.data());
        std::printf("{\"payload\": \"%s\", \"signature\": \"%s\"}\n", base64(data, payload.size()).c_str(),
                    signature->c_str());
    }
    return 0;
}

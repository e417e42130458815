/*
 * Seals and opens byte strings with AES-256-GCM under a key read from the machine key file. Both
 * directions go through LoadKey, which reads the file, makes it when it is missing and reads it
 * again. The key is not cached: each call loads it into a KeyHolder, which wipes it on return or
 * throw. File failures leave as file errors naming a path, while a failed cipher step or a blob
 * that does not open leaves as ERROR_INVALID_DATA. The one piece of shared state is the atomic
 * notice pointer.
 */
#include "foundation/registry/data_protection.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/files/file_step.h"
#include "foundation/platform/ferrio_locations.h"
#include "foundation/platform/folder_paths.h"
#include "foundation/platform/whole_file.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

// Written as the first byte of a blob and compared on opening, so blobs already stored stop
// opening when this changes.
constexpr unsigned char kVersion = 1;
// The key length that AES-256 takes. ReadKey accepts a file of exactly this size.
constexpr std::size_t kKeySize = 32;
// OpenSSL's default nonce length for GCM, which is why no call sets it. Another size would need
// one, and would move the ciphertext within the blob.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

using Key = std::array<unsigned char, kKeySize>;

// Wipes the key when it leaves scope, so that it does not linger in freed memory.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { OPENSSL_cleanse(key.data(), key.size()); }
};

[[noreturn]] void ThrowInvalidData() {
    throw Windows::Error(static_cast<std::int32_t>(ERROR_INVALID_DATA));
}

std::atomic<NewMachineKeyNotice> g_newKeyNotice{nullptr};

// A machine key is readable by its owner alone, as is a folder made for it.
constexpr mode_t kKeyFileMode = 0600;
constexpr mode_t kKeyFolderMode = 0700;

// Reads the key; false when the file does not exist.
bool ReadKey(const std::string& path, Key& key) {
    std::string bytes;
    // One byte more than a key, to tell a key from a longer file.
    const std::uint32_t code = WindowsPlatform::ReadWholeFile(path, bytes, kKeySize + 1);
    const bool complete = code == ERROR_SUCCESS && bytes.size() == kKeySize;
    if (complete) {
        std::copy_n(bytes.begin(), kKeySize, key.begin());
    }
    // Done before any of the throws below, so that the file's bytes are wiped on the failing paths
    // too.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        return false;
    }
    // Passes ERROR_SUCCESS through; any other code still here is thrown.
    ThrowFileIOError(path, code);
    // A file of 9 bytes, or one of 33 or more, ends here. It is not answered with false, because
    // false makes LoadKey create a key.
    if (!complete) {
        throw MachineKeyInvalid(path);
    }
    return true;
}

// Makes a new key file; when another process made one first, that one wins.
void CreateKey(const std::string& path) {
    const std::string folder = WindowsPlatform::FolderOfPath(path);
    ThrowFileIOError(folder, WindowsPlatform::MakeFolderWithParents(folder, kKeyFolderMode));
    KeyHolder fresh;
    if (RAND_bytes(fresh.key.data(), static_cast<int>(kKeySize)) != 1) {
        ThrowInvalidData();
    }
    const std::uint32_t code = WindowsPlatform::CreateFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(fresh.key.data()), kKeySize),
        kKeyFileMode);
    // The fresh key is dropped without a notice, and LoadKey goes on to read the one that is in
    // place.
    if (code == ERROR_FILE_EXISTS) {
        return;
    }
    ThrowFileIOError(path, code);
    // Loaded once, so that the pointer tested is the pointer called.
    if (const NewMachineKeyNotice notice = g_newKeyNotice.load()) {
        notice(path);
    }
}

void LoadKey(Key& key) {
    const std::string path = MachineKeyPath();
    const FileStep step("use the machine key " + path +
                        " that obscures stored passwords (FERRIO_MACHINE_KEY names another place)");
    if (!ReadKey(path, key)) {
        CreateKey(path);
        // The key used is the one in the file, even for the process that has just made one. When
        // two processes start together, both thus end with the same key, whichever file won.
        if (!ReadKey(path, key)) {
            ThrowFileIOError(path, ERROR_FILE_NOT_FOUND);
        }
    }
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

}  // namespace

MachineKeyInvalid::MachineKeyInvalid(std::string_view path)
    : ExceptionPL(UTF8Message{"The machine key file \"" + std::string(path) +
                              "\" does not hold a " + std::to_string(kKeySize) + "-byte key."}) {}

std::string MachineKeyPath() { return WindowsPlatform::MachineKeyFile(); }

// The key itself is thrown away; what counts is that the file now holds one, or that the failure
// is thrown here.
void LoadOrMakeMachineKey() {
    KeyHolder holder;
    LoadKey(holder.key);
}

void SetNewMachineKeyNotice(NewMachineKeyNotice notice) { g_newKeyNotice.store(notice); }

std::string ProtectData(std::string_view plain) {
    KeyHolder holder;
    LoadKey(holder.key);
    // Sealing the 6 bytes of "secret" gives 1 + 12 + 6 + 16 = 35 bytes.
    std::string blob(1 + kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    out[0] = kVersion;
    unsigned char* nonce = out + 1;
    unsigned char* cipherText = nonce + kNonceSize;
    // Drawn anew for each blob, because GCM loses its protection when a nonce is used twice under
    // one key.
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) {
        ThrowInvalidData();
    }
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The order matters: key and nonce, then the data, then the final step, and only after it the
    // tag. GCM does not pad, so the ciphertext is as long as the plain text and the tag goes right
    // behind it.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, holder.key.data(), nonce) !=
            1 ||
        EVP_EncryptUpdate(context.get(), cipherText, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            cipherText + plain.size()) != 1) {
        ThrowInvalidData();
    }
    return blob;
}

std::string UnprotectData(std::string_view blob) {
    // The least size is 29 bytes, a sealed empty string. Checking before LoadKey means that a
    // malformed blob does not cause a key file to be made, and that the subtraction for cipherSize
    // cannot wrap.
    if (blob.size() < 1 + kNonceSize + kTagSize ||
        static_cast<unsigned char>(blob[0]) != kVersion) {
        ThrowInvalidData();
    }
    KeyHolder holder;
    LoadKey(holder.key);
    const auto* in = reinterpret_cast<const unsigned char*>(blob.data());
    const unsigned char* nonce = in + 1;
    const unsigned char* cipherText = nonce + kNonceSize;
    const std::size_t cipherSize = blob.size() - 1 - kNonceSize - kTagSize;
    std::string plain(cipherSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // Copied because OpenSSL takes the tag through a pointer to non-const, while the blob is
    // read-only.
    std::array<unsigned char, kTagSize> tag{};
    std::copy_n(cipherText + cipherSize, kTagSize, tag.begin());
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    // The tag has to be set before the final step, which compares it. Until that step succeeds,
    // the bytes in plain are decrypted but not verified.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, holder.key.data(), nonce) !=
            1 ||
        EVP_DecryptUpdate(context.get(), out, &length, cipherText, static_cast<int>(cipherSize)) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) != 1) {
        // A failed blob may already have left decrypted bytes here, so they are wiped and not
        // returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        ThrowInvalidData();
    }
    return plain;
}

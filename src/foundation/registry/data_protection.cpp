#include "foundation/registry/data_protection.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "foundation/errors/windows_error.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/windows_error_codes.h"

namespace {

constexpr unsigned char kVersion = 1;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

using Key = std::array<unsigned char, kKeySize>;

// Wipes the key when it leaves scope, so that it does not linger in freed memory.
struct KeyHolder {
    Key key{};
    ~KeyHolder() { OPENSSL_cleanse(key.data(), key.size()); }
};

void ThrowErrno(int error, FileOperation operation, const std::string& path) {
    ThrowFileIOError(path, WindowsErrorFromErrno(error, operation, path));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

void EnsureFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) {
        return;
    }
    const std::string parent = FolderOf(folder);
    if (parent != folder) {
        EnsureFolder(parent);
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ThrowErrno(errno, FileOperation::CreateFolder, folder);
    }
}

// Reads the key; false when the file does not exist.
bool ReadKey(const std::string& path, Key& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return false;
        }
        ThrowErrno(errno, FileOperation::Read, path);
    }
    std::array<unsigned char, kKeySize + 1> buffer{};
    std::size_t total = 0;
    while (total < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    const bool complete = total == kKeySize;
    std::copy_n(buffer.begin(), kKeySize, key.begin());
    OPENSSL_cleanse(buffer.data(), buffer.size());
    if (!complete) {
        throw MachineKeyInvalid(path);
    }
    return true;
}

// Makes a new key file; when another process made one first, that one wins.
void CreateKey(const std::string& path) {
    EnsureFolder(FolderOf(path));
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());  // mode 0600
    if (fd < 0) {
        ThrowErrno(errno, FileOperation::Write, temporary);
    }
    KeyHolder fresh;
    bool written = RAND_bytes(fresh.key.data(), static_cast<int>(kKeySize)) == 1;
    written = written && ::write(fd, fresh.key.data(), kKeySize) == static_cast<ssize_t>(kKeySize);
    const int writeError = errno;
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.c_str());
        ThrowErrno(writeError == 0 ? EIO : writeError, FileOperation::Write, temporary);
    }
    // link fails when the key exists, so a key once made is never replaced.
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0 && linkError != EEXIST) {
        ThrowErrno(linkError, FileOperation::Write, path);
    }
}

void LoadKey(Key& key) {
    const std::string path = MachineKeyPath();
    if (!ReadKey(path, key)) {
        CreateKey(path);
        if (!ReadKey(path, key)) {
            ThrowErrno(ENOENT, FileOperation::Read, path);
        }
    }
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

[[noreturn]] void ThrowInvalidData() {
    throw Windows::Error(static_cast<std::int32_t>(ERROR_INVALID_DATA));
}

}  // namespace

MachineKeyInvalid::MachineKeyInvalid(std::string_view path)
    : ExceptionPL(UTF8Message{"The machine key file \"" + std::string(path) +
                              "\" does not hold a " + std::to_string(kKeySize) + "-byte key."}) {}

std::string MachineKeyPath() {
    const char* configured = std::getenv("FERRIO_MACHINE_KEY");
    return configured != nullptr && *configured != '\0' ? configured
                                                        : "/var/lib/ferrio/machine.key";
}

std::string ProtectData(std::string_view plain) {
    KeyHolder holder;
    LoadKey(holder.key);
    std::string blob(1 + kNonceSize + plain.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(blob.data());
    out[0] = kVersion;
    unsigned char* nonce = out + 1;
    unsigned char* cipherText = nonce + kNonceSize;
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) {
        ThrowInvalidData();
    }
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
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
    std::array<unsigned char, kTagSize> tag{};
    std::copy_n(cipherText + cipherSize, kTagSize, tag.begin());
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, holder.key.data(), nonce) !=
            1 ||
        EVP_DecryptUpdate(context.get(), out, &length, cipherText, static_cast<int>(cipherSize)) !=
            1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        ThrowInvalidData();
    }
    return plain;
}

/*
 * Draws random names until one can be created and held, and recognises such names again. Both
 * creators run the same loop: draw a name, create the entry, hand its descriptor to the HeldEntry,
 * then call Hold. A name in use or a lost hold leads to another draw, while other failures to
 * create or open end the loop with a code. HeldEntryKindOfName tests for the same prefixes, suffix
 * and digit count that the creators build names from, so the two sides have to change together.
 */
#include "data/files/held_entries.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "data/files/internal/file_error_mappings.h"
#include "foundation/platform/errno_mapping.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/thread_random.h"

namespace file_support {

namespace {

constexpr std::string_view kCopyPrefix = "ferrio-copy-";
constexpr std::string_view kCopySuffix = ".tmp";
constexpr std::string_view kWorkFolderPrefix = "ferrio-work-";
// The listing pattern without its "*".
constexpr std::string_view kPatternPrefix =
    kHeldEntryNamePattern.substr(0, kHeldEntryNamePattern.size() - 1);
// A prefix outside the listing pattern would make a search by that pattern pass over the entries,
// so the build stops instead.
static_assert(kCopyPrefix.starts_with(kPatternPrefix) &&
              kWorkFolderPrefix.starts_with(kPatternPrefix));
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::size_t kDigitCount = 8;
// Names are drawn at random; a name in use, or an entry that another run's cleanup took
// before it was held, only costs another draw.
constexpr int kNameAttempts = 100;

// Accepts upper case only, as RandomDigits prints it: "0000002A" passes, "0000002a" does not.
bool AreNameDigits(std::string_view digits) {
    return digits.size() == kDigitCount && digits.find_first_not_of(kHexDigits) == digits.npos;
}

std::string RandomDigits() {
    std::array<char, kDigitCount + 1> digits;
    const std::uint32_t number =
        std::uniform_int_distribution<std::uint32_t>()(WindowsPlatform::ThreadRandomGenerator());
    // Zero padding keeps the length at eight, which AreNameDigits insists on; the array has one
    // more place for the terminator.
    std::snprintf(digits.data(), digits.size(), "%08X", number);
    return digits.data();
}

// Takes the hold on a new entry. False when another run's cleanup holds or removed it
// first: the caller then draws another name. A file system without flock leaves the
// entry unheld, and there no cleanup can hold it either.
bool Hold(const HeldEntry& entry) {
    // LOCK_NB answers at once instead of waiting for the other holder. Errors other than
    // EWOULDBLOCK go on to the check below.
    if (WindowsPlatform::FileCalls().Flock(entry.GetDescriptor(), LOCK_EX | LOCK_NB) != 0 &&
        errno == EWOULDBLOCK) {
        return false;
    }
    // A lock belongs to the open file, not to its name, so it can be won on an entry that was
    // already removed. Only this comparison shows that.
    return IsEntryAt(entry.GetDescriptor(), entry.GetLocation());
}

std::uint32_t NoFreeName(FileOperation operation) {
    return WindowsPlatform::SetLastErrorFromErrno(EEXIST, operation);
}

}  // namespace

HeldEntryKind HeldEntryKindOfName(std::string_view name) {
    // The exact length, 12 + 8 + 4 = 24, comes first, so that the prefix, digits and suffix cannot
    // overlap and nothing may stand between them.
    if (name.size() == kCopyPrefix.size() + kDigitCount + kCopySuffix.size() &&
        name.starts_with(kCopyPrefix) && name.ends_with(kCopySuffix) &&
        AreNameDigits(name.substr(kCopyPrefix.size(), kDigitCount))) {
        return HeldEntryKind::PartialCopy;
    }
    if (name.starts_with(kWorkFolderPrefix) &&
        AreNameDigits(name.substr(kWorkFolderPrefix.size()))) {
        return HeldEntryKind::WorkFolder;
    }
    return HeldEntryKind::None;
}

std::uint32_t CreateHeldCopyFile(const FileLocation& folder, HeldEntry& created) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const FileLocation candidate(
            folder, std::string(kCopyPrefix) + RandomDigits() + std::string(kCopySuffix));
        const std::string path = candidate.ToLongPathForm();
        // O_EXCL makes the call fail with EEXIST on a name in use, so an existing file is never
        // opened or emptied here.
        const int descriptor =
            calls.Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0666);
        if (descriptor < 0) {
            if (errno == EEXIST) continue;
            return file_errors::LastCode(FileOperation::Other, path);
        }
        created.Take(candidate, descriptor);
        if (Hold(created)) return 0;
        // Gives up the descriptor before the next draw; the loop then starts over with a new name.
        created.Release();
    }
    return NoFreeName(FileOperation::Other);
}

std::uint32_t CreateHeldWorkFolder(const FileLocation& folder, HeldEntry& created) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const FileLocation candidate(folder, std::string(kWorkFolderPrefix) + RandomDigits());
        const std::string path = candidate.ToLongPathForm();
        if (calls.MkDir(path.c_str(), 0777) != 0) {
            if (errno == EEXIST) continue;
            return file_errors::LastCode(FileOperation::CreateFolder, path);
        }
        const int descriptor = calls.Open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0);
        if (descriptor < 0) {
            // The folder was removed between MkDir and Open, so there is nothing to clean up and
            // another name is drawn.
            if (errno == ENOENT) continue;
            // The code is taken before RmDir, which could change errno.
            const std::uint32_t code = file_errors::LastCode(FileOperation::Other, path);
            calls.RmDir(path.c_str());
            return code;
        }
        created.Take(candidate, descriptor);
        if (Hold(created)) return 0;
        created.Release();
    }
    return NoFreeName(FileOperation::CreateFolder);
}

// Compares device and inode, since inode numbers are unique only within one device. If either
// lookup fails, as when the name is gone, the answer is false.
bool IsEntryAt(int descriptor, const FileLocation& location) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    struct stat held {};
    struct stat named {};
    const std::string path = location.ToLongPathForm();
    return calls.FStat(descriptor, &held) == 0 && calls.LStat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace file_support

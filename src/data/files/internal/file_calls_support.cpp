/*
 * Carries out file operations that report Windows codes instead of throwing; only the two location
 * checks throw. Failures pass through CodeOf, or through WriteAll's code, so that the answer is
 * also the thread's last error. The largest operation, CopyFileThroughTemporary, fills a held file
 * beside the target with CopyBytes, flushes it, and gives it the final name through RenameOver or
 * RenameRefusing, so the target's name never stands for a half-written copy.
 */
#include "data/files/internal/file_calls_support.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "data/files/held_entries.h"
#include "foundation/files/file_io_error.h"
#include "foundation/platform/file_system_calls.h"
#include "foundation/platform/last_error.h"
#include "foundation/platform/thread_random.h"
#include "foundation/platform/unique_descriptor.h"
#include "foundation/platform/write_all.h"

namespace file_support {

namespace {

std::uint32_t CodeOf(int error, FileOperation operation = FileOperation::Other,
                     std::string_view path = {}) {
    return WindowsPlatform::SetLastErrorFromErrno(error, operation, path);
}

// The first three characters of the prefix, never cutting a UTF-8 sequence.
std::string_view ShortPrefix(std::string_view prefix) {
    std::size_t end = 0;
    // Each pass takes one lead byte and then its continuation bytes, those of the form 10xxxxxx.
    // For "né€x" the passes end at 1, 3 and 6 bytes, which leaves "né€".
    for (int characters = 0; characters < 3 && end < prefix.size(); ++characters) {
        ++end;
        while (end < prefix.size() && (static_cast<unsigned char>(prefix[end]) & 0xC0) == 0x80)
            ++end;
    }
    return prefix.substr(0, end);
}

std::uint32_t RandomUniqueNumber() {
    // Starts at 1, the range that CreateUniqueFile's step keeps to.
    return std::uniform_int_distribution<std::uint32_t>(
        1, 0xFFFF)(WindowsPlatform::ThreadRandomGenerator());
}

// Copies every byte of from into to; answers 0, or the Windows code of the failure,
// which is the thread's last error too.
std::uint32_t CopyBytes(int from, int to) {
    std::array<char, 65536> block;
    for (off_t offset = 0;;) {
        ssize_t count =
            WindowsPlatform::FileCalls().PRead(from, block.data(), block.size(), offset);
        if (count < 0) return CodeOf(errno, FileOperation::Read);
        // Only an empty read ends the copy; a short one just moves the offset by what arrived.
        if (count == 0) return 0;
        const std::string_view bytes(block.data(), static_cast<std::size_t>(count));
        if (std::uint32_t code = WindowsPlatform::WriteAll(to, bytes, offset); code != 0) {
            WindowsPlatform::SetLastError(code);
            return code;
        }
        offset += count;
    }
}

// Rename replaces an existing target in one step, so its name leads to either the old file or the
// new one.
std::uint32_t RenameOver(const std::string& from, const FileLocation& target) {
    const std::string to = target.ToLongPathForm();
    if (WindowsPlatform::FileCalls().Rename(from.c_str(), to.c_str()) == 0) return 0;
    return CodeOf(errno, FileOperation::Other, to);
}

// A second name made with link refuses an existing entry within the call itself; a file
// system without links falls back to a look before the rename.
std::uint32_t RenameRefusing(const std::string& from, const FileLocation& target) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    const std::string to = target.ToLongPathForm();
    if (calls.Link(from.c_str(), to.c_str()) == 0) {
        // The file already has its final name here; this only takes away the temporary one, and
        // its result does not change the answer.
        calls.Unlink(from.c_str());
        return 0;
    }
    // These errors mean that no link can be made here, so the fallback is tried. Others, EEXIST
    // for a taken target among them, are the answer.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK)
        return CodeOf(errno, FileOperation::Other, to);
    struct stat status {};
    // LStat also finds a symbolic link whose own target is missing, so that counts as an existing
    // entry too.
    if (calls.LStat(to.c_str(), &status) == 0) return CodeOf(EEXIST);
    return RenameOver(from, target);
}

}  // namespace

void RequireLocation(const FileLocation& location) {
    if (location.IsEmpty()) throw EmptyFileLocationError();
}

void RequireLocations(const FileLocation& first, const FileLocation& second) {
    if (first.IsEmpty() || second.IsEmpty()) throw EmptyFileLocationError();
}

std::uint32_t ClearReadOnly(const FileLocation& location) {
    const std::string path = location.ToLongPathForm();
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    struct stat status {};
    if (calls.LStat(path.c_str(), &status) != 0) return CodeOf(errno, FileOperation::Other, path);
    // Chmod would follow a symbolic link and change the file behind it, so links are left alone.
    // An entry its owner can already write needs no change.
    if (S_ISLNK(status.st_mode) || (status.st_mode & S_IWUSR) != 0) return 0;
    // The mask drops the file type bits and keeps the permissions: 0444 becomes 0644.
    if (calls.Chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR) != 0) return CodeOf(errno);
    return 0;
}

void SetReadOnly(const FileLocation& location) {
    const std::string path = location.ToLongPathForm();
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    struct stat status {};
    if (calls.LStat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode)) {
        // Clears the owner's write bit alone, so 0644 becomes 0444. Nothing is reported if either
        // call fails.
        calls.Chmod(path.c_str(), (status.st_mode & 07777) & ~static_cast<mode_t>(S_IWUSR));
    }
}

std::uint32_t CreateUniqueFile(const FileLocation& directory, std::string_view prefix,
                               FileLocation& created) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    const std::string start(ShortPrefix(prefix));
    std::uint32_t number = RandomUniqueNumber();
    // Starts at a random number and steps through 1 to 0xFFFF, with 0xFFFF followed by 1, so each
    // number is tried at most once. Prefix "report" and number 0x1A3F give "rep1A3F.TMP".
    for (std::uint32_t attempt = 0; attempt < 0xFFFF; ++attempt, number = number % 0xFFFF + 1) {
        std::array<char, 8> digits;
        std::snprintf(digits.data(), digits.size(), "%X", number);
        FileLocation candidate(directory, start + digits.data() + ".TMP");
        const std::string path = candidate.ToLongPathForm();
        int descriptor = calls.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (descriptor >= 0) {
            // The empty file stays behind and keeps the name taken, so the descriptor is not
            // needed.
            calls.Close(descriptor);
            created = candidate;
            return 0;
        }
        // Only a taken name is worth another number; anything else ends the search.
        if (errno != EEXIST) return CodeOf(errno, FileOperation::Other, path);
    }
    return CodeOf(EEXIST);
}

std::uint32_t CopyFileThroughTemporary(const FileLocation& source, const FileLocation& target,
                                       ExistingTarget existing) {
    WindowsPlatform::FileSystemCalls& calls = WindowsPlatform::FileCalls();
    const std::string sourcePath = source.ToLongPathForm();
    // Without O_NONBLOCK, opening a pipe would wait for a writer; this way the open returns and
    // the file type test below turns it down.
    const WindowsPlatform::UniqueDescriptor from(
        calls.Open(sourcePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK, 0));
    if (!from.IsOpen()) return CodeOf(errno, FileOperation::Other, sourcePath);
    struct stat status {};
    if (calls.FStat(from.Get(), &status) != 0) return CodeOf(errno);
    if (!S_ISREG(status.st_mode)) return CodeOf(EACCES);

    // Held until it has its final name, so that no cleanup takes it for a leftover.
    HeldEntry copy;
    // The copy is made in the target's own folder because a rename cannot cross file systems.
    if (std::uint32_t code = CreateHeldCopyFile(target.GetParent(), copy); code != 0) return code;
    const std::string copyPath = copy.GetLocation().ToLongPathForm();
    std::uint32_t code = CopyBytes(from.Get(), copy.GetDescriptor());
    // Flushing comes before the rename, so that a failure to store the bytes is found while the
    // target is still untouched.
    if (code == 0 && calls.FSync(copy.GetDescriptor()) != 0)
        code = CodeOf(errno, FileOperation::Write);
    if (code == 0) {
        // Set after the last write, which would otherwise move the modification time again.
        struct timespec times[2] = {status.st_atim, status.st_mtim};
        calls.FUTimens(copy.GetDescriptor(), times);
        calls.FChmod(copy.GetDescriptor(), status.st_mode & 07777);
        code = existing == ExistingTarget::Replace ? RenameOver(copyPath, target)
                                                   : RenameRefusing(copyPath, target);
    }
    // The code is already held in a variable, so a failing Unlink cannot alter the answer.
    if (code != 0) calls.Unlink(copyPath.c_str());
    return code;
}

}  // namespace file_support

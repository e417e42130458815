#pragma once
// A small file read or written whole, for the files Ferrio keeps for itself (registry
// files, the machine key, crash reports). A file is replaced or created through a
// temporary file beside it ("<path>.XXXXXX", made afresh with mode 0600): its bytes
// are written, flushed to disk, and only then take the file's name, after which the
// folder is flushed too. Readers thus see the old bytes or the new, never a part. On a
// failure before the file takes its name, the temporary file is removed and the file at
// path is as it was; when only the folder's flush fails, the file holds the new bytes but
// its name may not survive a crash, and the code of that failure is answered all the same.
// Every system call goes through FileCalls(). Answers are 0 or a Windows code; the
// functions throw nothing but std::bad_alloc. Any thread may call them; writers of
// the same file exclude each other themselves (the registry takes a lock file).

#include <sys/types.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace WindowsPlatform {

// Reads the file at path into bytes, at most limit bytes of it. A missing file
// answers ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND when its folder is missing or
// a name on the way is not a folder. Bytes holds what was read, also on failure.
[[nodiscard]] std::uint32_t ReadWholeFile(
    const std::string& path, std::string& bytes,
    std::size_t limit = std::numeric_limits<std::size_t>::max());

// Puts bytes in place of the file at path, or makes it when there is none. The new
// file keeps the permission bits of the one it replaces, or has newFileMode (exactly,
// whatever the umask) when there was none. The folder must exist.
[[nodiscard]] std::uint32_t ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                                  mode_t newFileMode);

// Makes the file at path with bytes and mode unless a file of that name exists: then
// it answers ERROR_FILE_EXISTS and leaves that file alone, so that of processes racing
// to make the same file the first one wins. The folder must exist.
[[nodiscard]] std::uint32_t CreateFileAtomically(const std::string& path, std::string_view bytes,
                                                 mode_t mode);

// Flushes the folder's entries, so that a name just given to a file survives a crash.
// Answers ERROR_SUCCESS, also where the file system cannot flush a folder at all (it keeps
// names as it does) and for a folder that this user may not open (a drop box, whose names
// the system keeps as it does), or the code of the failure: a flush that fails for any
// other reason, a lack of permission included, is never answered as done.
[[nodiscard]] std::uint32_t FlushFolder(const std::string& folder);

// Flushes the bytes of the file at path to disk through a handle of its own, for a file
// written without a flush of its own; answers ERROR_SUCCESS or the code of the failure.
[[nodiscard]] std::uint32_t FlushFile(const std::string& path);

// Flushes every file of the volume that holds the folder, data and names alike: one flush
// for many files written without one of their own. A write that the volume could not put
// on disk since the call began is answered as an error (ERROR_SUCCESS otherwise), and then
// none of the files is certain to be on disk.
[[nodiscard]] std::uint32_t FlushVolume(const std::string& folder);

}  // namespace WindowsPlatform

/*
 * Hands out one process-wide record by reference and copies one of its two lists while holding the
 * mutex. A lookup goes through such a copy, so names are compared after the lock has been
 * released.
 */
#include "language/downloads/accepted_hash_algorithms.h"

#include <mutex>

#include "foundation/text/ascii_case.h"

namespace {

// Being a function-local static, the mutex is built on first use and is ready even for a caller
// that runs during static initialization.
std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

const AcceptedHashAlgorithms& GetAcceptedHashAlgorithms() {
    std::lock_guard<std::mutex> guard(RecordLock());
    // Never freed: parsers may copy from it until the process ends.
    static const AcceptedHashAlgorithms* record =
        new AcceptedHashAlgorithms{{"sha256", "sha1"}, {"sha256", "sha1"}};
    return *record;
}

std::vector<std::string> CopyAcceptedHashAlgorithms(const AcceptedHashAlgorithms& record) {
    std::lock_guard<std::mutex> guard(RecordLock());
    return record.general;
}

std::vector<std::string> CopyDownloadHashAlgorithms(const AcceptedHashAlgorithms& record) {
    std::lock_guard<std::mutex> guard(RecordLock());
    return record.download;
}

// Takes the lock inside the copy call; std::mutex is not recursive, so this must not be called
// with the lock held.
bool IsAcceptedHashAlgorithm(const AcceptedHashAlgorithms& record, std::string_view name) {
    for (const std::string& entry : CopyAcceptedHashAlgorithms(record)) {
        if (EqualIgnoringCase(entry, name)) return true;
    }
    return false;
}

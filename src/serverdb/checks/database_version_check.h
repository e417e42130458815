#pragma once
// The database must be initialised (exactly one DBINFO row), consistently upgraded
// (no live "PreviousUpgradeNotCompleted" admin field) and of the schema version this
// program was built for: "Razazirevu 9.106", major and minor compared. Throws
// DatabaseNotInitialized for a missing, empty, duplicated or unreadable DBINFO,
// DatabasePartiallyUpgraded, RequirementFailure for a malformed version text, and
// BadDatabaseVersion. The consistency answer is kept by a cache: the process-wide one
// is filled by the first check and never reset. One thread per connection; the cache
// is safe across threads.

#include <sql.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

struct DatabaseVersion {
    std::string text;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
};

inline constexpr std::string_view kRequiredDatabaseVersion = "Razazirevu 9.106";

// A text beginning "Razazirevu " and a version the version parser accepts.
[[nodiscard]] DatabaseVersion ParseDatabaseVersion(std::string_view text);

class DatabaseConsistencyCache {
public:
    enum class State { Unchecked, Consistent, Inconsistent };
    State Get() const { return state_.load(); }
    void Set(State state) { state_.store(state); }

private:
    std::atomic<State> state_{State::Unchecked};
};

DatabaseConsistencyCache& ProcessConsistencyCache();

[[nodiscard]] DatabaseVersion GetDatabaseVersion(
    SQLHDBC connection, DatabaseConsistencyCache& cache = ProcessConsistencyCache());
void CheckDatabaseVersion(SQLHDBC connection,
                          DatabaseConsistencyCache& cache = ProcessConsistencyCache());

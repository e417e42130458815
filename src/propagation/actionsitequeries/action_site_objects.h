#pragma once
// The objects of the master action site, read over a range of its change sequence in one
// statement and handed to a row receiver one by one. A row that cannot be converted or
// delivered is skipped and recorded in the error list; a failure of the query itself
// (ODBC exceptions, DatabaseDeadlockException, NothingReturnedFromQuery) propagates.
// Runs on the caller's thread with its own statement on the database.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/content/database_object.h"
#include "serverdb/connection/server_database.h"
#include "serverdb/sites/row_receiver.h"

// The names an object may have for the range query to deliver it, compared by the
// database without regard to case; an empty set restricts nothing.
using ObjectNameSet = std::set<std::string>;

// Object ID (as an unsigned value) first, then the Mendule flag, false first.
struct ActionSiteObjectKey {
    std::int32_t id = 0;
    bool isMendule = false;

    friend bool operator<(const ActionSiteObjectKey& a, const ActionSiteObjectKey& b) {
        const auto aID = static_cast<std::uint32_t>(a.id);
        const auto bID = static_cast<std::uint32_t>(b.id);
        return aID != bID ? aID < bID : a.isMendule < b.isMendule;
    }
};

using ActionSiteObjectMap = std::map<ActionSiteObjectKey, DatabaseObject>;

// (label, message) of each row that was skipped; the label is "mendule #{id} '{name}'".
using ActionSiteErrorList = std::vector<std::pair<std::string, std::string>>;

// Names up to this many are bound into the query; with more no restriction is added.
inline constexpr std::size_t kMaxBoundObjectNames = 65532;

// The range query for the back end (ServerDatabase::IsDXQ), with one parameter marker per
// name after the two bounds when the count is from 1 to kMaxBoundObjectNames.
[[nodiscard]] std::string MakeActionSiteObjectsQuery(int isDXQ, std::size_t nameCount);

// The database's last used change sequence number; NothingReturnedFromQuery for 0.
[[nodiscard]] std::int64_t GetLastUsedSequence(const ServerDatabase& database);

// Delivers the latest version of every action-site object of content type 0, 2, 5 or 6
// changed in (from, to] (from 0: [0, to]), except children of object 1 that are not of
// type 6. Start before the rows, Finish only when the rows ran out normally.
void ReadActionSiteObjects(const ServerDatabase& database, std::uint64_t fromSequence,
                           std::uint64_t toSequence, RowReceiver<DatabaseObject>& receiver,
                           ActionSiteErrorList& errors, const ObjectNameSet& names);

// The whole range up to the last used sequence; the skipped rows are not reported.
void ReadAllActionSiteObjects(const ServerDatabase& database, RowReceiver<DatabaseObject>& receiver,
                              const ObjectNameSet& names);

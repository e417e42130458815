/*
 * Finds a built-in property's ID by display name in a table built once, on first use. Since the
 * names are resolved through the text overrides while the table is built, a lookup is compared
 * with the resolved text and not with the literals below.
 */
#include "propagation/propertyrelevance/builtin_retrieved_properties.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/templates/format_override.h"

namespace {

using BuiltinTable = std::vector<std::pair<std::string, std::int32_t>>;

BuiltinTable BuildBuiltinTable() {
    // The IDs are written out because they do not follow the position in the list: 18 is followed
    // by 20.
    static constexpr std::pair<std::string_view, std::int32_t> kDefaults[] = {
        {"Computer Name", 0},
        {"OS", 1},
        {"CPU", 2},
        {"Last Report Time", 3},
        {"Locked", 4},
        {"Lock Expiration", 5},
        {"CVN Relay Selection Method", 6},
        {"Relay", 7},
        {"Distance to CVN Relay", 8},
        {"CVN Relay Service Installed", 9},
        {"Relay Name of Client", 10},
        {"DNS Name", 11},
        {"Active Directory Path", 12},
        {"Client Administrators", 13},
        {"Client Settings", 14},
        {"IP Address", 15},
        {"IPv6 Address", 16},
        {"Subscribed Sites", kSubscribedSitesPropertyID},
        {"CVN Root Server", 18},
        {"Agent Type", 20},
        {"Device Type", 21},
        {"Agent Version", 22},
        {"ID", 23},
        {"Computer Type", 24},
    };
    BuiltinTable table;
    table.reserve(std::size(kDefaults));
    for (const auto& [name, id] : kDefaults) {
        // The resolved text is copied into a string the table owns, so nothing points into the
        // temporary FormatText afterwards.
        table.emplace_back(FormatText(ResolveFormatText(name)).view(), id);
    }
    return table;
}

}  // namespace

std::int32_t BuiltinRetrievedPropertyID(std::string_view displayName) {
    // A local static is initialised once even when several threads arrive together, and the const
    // table is only read after that.
    static const BuiltinTable table = BuildBuiltinTable();
    for (const auto& [name, id] : table) {
        // The earlier entry wins if overrides give two properties the same text.
        if (name == displayName) return id;
    }
    return 0;
}

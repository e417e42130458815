/*
 * Answers content import requests from the server database, reading each table when it is first
 * asked for. Most tables go through Cached, which fills a local object and stores it only on
 * success. The property table is handled apart because its validity depends on the name set as
 * well. The site directory is derived from the provider's own subscribed sites, so both share one
 * fetch, and single objects bypass the caches.
 */
#include "propagation/importprovider/database_content_import_data_provider.h"

#include <utility>

#include "data/xml/validating_xml_parser.h"
#include "model/conversion/build_content_object.h"
#include "propagation/actionsitequeries/action_site_filters.h"
#include "propagation/actionsitequeries/action_site_object_queries.h"
#include "propagation/userrows/user_rows.h"
#include "propagation/userrows/writer_rows.h"

namespace {

// The cached result, read by fill on the first request; kept only when fill
// completes.
template <typename T, typename Fill>
const T& Cached(std::unique_ptr<T>& member, Fill fill) {
    if (member == nullptr) {
        // Filled while still local: an exception from fill destroys the half-built object and
        // leaves member null, so the next request tries again.
        auto built = std::make_unique<T>();
        fill(*built);
        member = std::move(built);
    }
    // A filled member is not assigned again here, so references returned earlier keep pointing to
    // the same object.
    return *member;
}

}  // namespace

DatabaseContentImportDataProvider::DatabaseContentImportDataProvider(
    const SecureDataContext& secureDataContext, const ServerDatabase& database)
    : database_(database), secureDataContext_(secureDataContext) {}

DatabaseContentImportDataProvider::~DatabaseContentImportDataProvider() = default;

const RetrievedPropertyMap& DatabaseContentImportDataProvider::GetRetrievedProperties(
    const ObjectNameSet& names) {
    // The null test is needed because propertyNames_ starts out empty and would equal an empty
    // name set before anything was read.
    if (retrievedProperties_ != nullptr && propertyNames_ == names) return *retrievedProperties_;
    ActionSiteObjectMap objects;
    ActionSitePropertiesFilter filter(objects);
    ReadAllActionSiteObjects(database_, filter, names);
    auto properties = std::make_unique<RetrievedPropertyMap>();
    for (const auto& [key, object] : objects) {
        RetrievedProperty property(object);
        // Copied out first, because the next statement moves from property. Should two objects
        // yield the same key, the later one replaces the earlier.
        const RetrievedPropertyKey propertyKey = property.GetKey();
        properties->insert_or_assign(propertyKey, std::move(property));
    }
    // Reached only after reading and conversion have succeeded, so a failure there leaves the
    // previous table paired with its own names.
    propertyNames_ = names;
    retrievedProperties_ = std::move(properties);
    return *retrievedProperties_;
}

const SiteDirectory& DatabaseContentImportDataProvider::GetSiteDirectory() {
    return Cached(siteDirectory_, [&](SiteDirectory& directory) {
        // A failed site fetch passes through this fill as well, leaving both the sites and the
        // directory unset.
        directory = MakeSiteDirectory(GetSubscribedSites());
    });
}

const SiteMap& DatabaseContentImportDataProvider::GetSubscribedSites() {
    return Cached(subscribedSites_, [&](SiteMap& sites) { FetchSites(database_, sites, 0); });
}

const CustomSiteWriterMap& DatabaseContentImportDataProvider::GetCustomSiteWriters() {
    return Cached(customSiteWriters_, [&](CustomSiteWriterMap& writers) {
        ReadCustomSiteWriters(secureDataContext_, writers, database_);
    });
}

const AdminFieldMap& DatabaseContentImportDataProvider::GetPrefixedAdminFields() {
    return Cached(prefixedAdminFields_,
                  [&](AdminFieldMap& fields) { fields = ReadPrefixedAdminFields(database_); });
}

const ParsedMenduleMap& DatabaseContentImportDataProvider::GetComputerGroups() {
    return Cached(computerGroups_, [&](ParsedMenduleMap& groups) {
        // Converting a group may parse XML.
        const XMLPlatformSession xml;
        ActionSiteObjectMap objects;
        ActionSiteComputerGroupsFilter filter(objects);
        ReadAllActionSiteObjects(database_, filter, {});
        const PropertyIndex noProperties;
        for (const auto& [key, object] : objects) {
            // The entry is added before it is converted. If the conversion throws, the incomplete
            // entry sits only in the local map, which Cached discards.
            ParsedMendule& group = GetOrAddParsedMendule(groups, {object.SiteID, object.ID});
            BuildContentObject(object, noProperties, group);
        }
    });
}

const UserMap& DatabaseContentImportDataProvider::GetUsers() {
    return Cached(users_, [&](UserMap& users) { ReadUsers(secureDataContext_, database_, users); });
}

void DatabaseContentImportDataProvider::GetActionSiteObject(std::int32_t id, MenduleObject mendule,
                                                            DatabaseObject& object) {
    QueryActionSiteObject(database_, id, mendule, object);
}

void DatabaseContentImportDataProvider::GetExternalSiteObject(std::string_view siteName,
                                                              std::int32_t id,
                                                              MenduleObject mendule,
                                                              DatabaseObject& object) {
    QueryExternalSiteObject(database_, siteName, id, mendule, object);
}

#pragma once
// The content import provider over the server database. Each kind of data is read on
// its first request and kept until the provider ends (the property table once per
// distinct name set); a result is kept only when it was read completely, so a failed
// read leaves nothing behind and the next request reads again. Single objects are read
// on every request. The database and the context must outlive the provider. One thread.

#include <memory>

#include "propagation/importprovider/content_import_data_provider.h"
#include "propagation/userdata/secure_data_context.h"
#include "serverdb/connection/server_database.h"

class DatabaseContentImportDataProvider : public ContentImportDataProvider {
public:
    // Reads nothing yet.
    DatabaseContentImportDataProvider(const SecureDataContext& secureDataContext,
                                      const ServerDatabase& database);
    ~DatabaseContentImportDataProvider() override;
    DatabaseContentImportDataProvider(const DatabaseContentImportDataProvider&) = delete;
    DatabaseContentImportDataProvider& operator=(const DatabaseContentImportDataProvider&) = delete;

    const RetrievedPropertyMap& GetRetrievedProperties(const ObjectNameSet& names) override;
    const SiteDirectory& GetSiteDirectory() override;
    const SiteMap& GetSubscribedSites() override;
    const CustomSiteWriterMap& GetCustomSiteWriters() override;
    const AdminFieldMap& GetPrefixedAdminFields() override;
    const ParsedMenduleMap& GetComputerGroups() override;
    const UserMap& GetUsers() override;
    void GetActionSiteObject(std::int32_t id, MenduleObject mendule,
                             DatabaseObject& object) override;
    void GetExternalSiteObject(std::string_view siteName, std::int32_t id, MenduleObject mendule,
                               DatabaseObject& object) override;

private:
    const ServerDatabase& database_;
    const SecureDataContext& secureDataContext_;
    std::unique_ptr<SiteDirectory> siteDirectory_;
    std::unique_ptr<RetrievedPropertyMap> retrievedProperties_;
    std::unique_ptr<SiteMap> subscribedSites_;
    std::unique_ptr<CustomSiteWriterMap> customSiteWriters_;
    std::unique_ptr<AdminFieldMap> prefixedAdminFields_;
    std::unique_ptr<ParsedMenduleMap> computerGroups_;
    std::unique_ptr<UserMap> users_;
    // The name set for which retrievedProperties_ was read.
    ObjectNameSet propertyNames_;
};

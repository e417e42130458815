#pragma once
// What content processing asks of the server about the master action site. Each
// operation answers from the server's data or throws what reading it throws
// (the ODBC exceptions, NothingReturnedFromQuery,
// SignedDataVerificationFailure, ...). The references returned stay valid while
// the provider lives, except that a property table is replaced by a call with
// another name set. One thread at a time.

#include <cstdint>
#include <string_view>

#include "model/content/database_object.h"
#include "model/digest/parsed_mendule_map.h"
#include "propagation/actionsitequeries/action_site_objects.h"
#include "propagation/importprovider/site_directory.h"
#include "propagation/propertyrelevance/retrieved_property.h"
#include "propagation/users/custom_site_writer.h"
#include "propagation/users/user_info.h"
#include "serverdb/adminfields/admin_fields.h"
#include "serverdb/objectrows/object_row_reader.h"
#include "serverdb/sites/subscribed_sites.h"

class ContentImportDataProvider {
public:
    virtual ~ContentImportDataProvider() = default;

    // The action site's retrieved properties with one of the names (ignoring
    // case), every one for an empty set.
    virtual const RetrievedPropertyMap& GetRetrievedProperties(const ObjectNameSet& names) = 0;
    // The subscribed sites that have a site ID, indexed.
    virtual const SiteDirectory& GetSiteDirectory() = 0;
    virtual const SiteMap& GetSubscribedSites() = 0;
    virtual const CustomSiteWriterMap& GetCustomSiteWriters() = 0;
    // The administrative fields named "Z:..." under their names without the
    // prefix.
    virtual const AdminFieldMap& GetPrefixedAdminFields() = 0;
    // The action site's computer groups, keyed by (site ID, object ID).
    virtual const ParsedMenduleMap& GetComputerGroups() = 0;
    // The users that are not deleted.
    virtual const UserMap& GetUsers() = 0;
    // The latest version of one object; the out object is assigned only when one
    // is read.
    virtual void GetActionSiteObject(std::int32_t id, MenduleObject mendule,
                                     DatabaseObject& object) = 0;
    virtual void GetExternalSiteObject(std::string_view siteName, std::int32_t id,
                                       MenduleObject mendule, DatabaseObject& object) = 0;
};

#pragma once
// SiteFolders: the folder each site of the site-list road works in below the site folder
// root, the same for the gather that writes it and the parse that reads it back, and the
// same from run to run while the holder knows the same sites. A site whose name no other
// site of the holder shares (ASCII case ignored, as a file system that ignores case
// compares) keeps the folder SiteFolderLocation names after it; sites that share a name
// take "{name}_{crc}" of their URL instead, so that no site's gather empties another's
// folder. A name that cannot name a folder gives "site_{crc}", which no other site shares.
// A value; one thread.

#include <set>
#include <string>
#include <string_view>

#include "foundation/files/file_location.h"
#include "history/sites/site_record.h"

class SiteFolders {
public:
    SiteFolders(const FileLocation& root, const SiteRecordMap& sites);

    [[nodiscard]] FileLocation FolderOf(std::string_view siteName, std::string_view siteURL) const;

private:
    FileLocation root_;
    // Lower-cased names that more than one site has.
    std::set<std::string> sharedNames_;
};

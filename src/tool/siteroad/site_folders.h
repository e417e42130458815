#pragma once
// SiteFolders: the folder each site of the site-list road works in below the site folder
// root, one assignment for the gather that writes the folders and the parse that reads
// them back, the same from run to run while the holder knows the same sites. No two sites
// get one folder, whatever their names and URLs: a gather empties its site's folder
// first, and the parse records what a folder holds under its site. Names are compared
// ignoring ASCII case, as a file system that ignores case compares them.
// - A site whose name no other site shares keeps the folder named after it.
// - Sites that share a name take "{name}_{crc}" of their URLs, and a name that cannot
//   name a folder (or is too long to carry its crc) gives "site_{crc}".
// - When such a name is taken already (by a site named so, or by a site whose URL has the
//   same crc), "_2", "_3"... follows it.
// Every folder name fits kLongestSiteFolderName. A value; one thread.

#include <map>
#include <string>

#include "foundation/files/file_location.h"
#include "history/sites/site_record.h"

class SiteFolders {
public:
    SiteFolders(const FileLocation& root, const SiteRecordMap& sites);

    // The folder of a site of the map the assignment was made for, by its URL there;
    // std::out_of_range for any other URL.
    [[nodiscard]] FileLocation FolderOf(const std::string& siteURL) const;

private:
    FileLocation root_;
    std::map<std::string, std::string, URLOrder> folderNames_;
};

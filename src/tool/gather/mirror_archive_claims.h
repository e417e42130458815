#pragma once
// MirrorArchiveClaims: which site's mirror archive has each name in the folder that one
// response is packed from. A site's archive is named after a checksum of its URL
// ("archive_{crc}", the name the importer and peers expect), so two sites can meet on one
// name; the response holds one member of each name, and a site counts as gathered only
// when the response carries its archive. The first site to write an archive keeps its
// name; another site of that name that has something new is refused before its full
// site is fetched, so that nothing of it is recorded and a later run (when the first
// brings nothing new) gathers it. A value for one gathering road; one thread.

#include <map>
#include <string>
#include <string_view>

#include "foundation/base/debuggable_exception.h"

// A site whose mirror archive would take the name of another site's archive in the same
// response: names the archive and the other site's URL, and that the site is left for a
// later run. An expected outcome: no crash report.
class MirrorArchiveNameTaken : public ExceptionPL, public NonDumpableException {
public:
    MirrorArchiveNameTaken(std::string_view archiveName, std::string_view otherSiteURL);
};

class MirrorArchiveClaims {
public:
    // Throws MirrorArchiveNameTaken when another site's archive has the name of this
    // site's.
    void CheckFree(std::string_view siteURL) const;
    // The site's archive was written: its name is the site's.
    void Claim(std::string_view siteURL);

private:
    // Archive name -> the URL of the site whose archive has it.
    std::map<std::string, std::string, std::less<>> owners_;
};

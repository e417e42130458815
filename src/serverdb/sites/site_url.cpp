/*
 * Takes the short name from the URL once, on construction, and classifies the site by that name
 * alone.
 */
#include "serverdb/sites/site_url.h"

#include "foundation/url/url_last_path_segment.h"
#include "serverdb/sites/client_site_names.h"

SiteURL::SiteURL(std::string_view url) : url_(url), shortName_(LastURLPathSegment(url)) {}

bool SiteURL::HasActionSiteName() const { return IsActionSiteName(shortName_); }

bool SiteURL::HasCustomSiteName() const { return IsCustomSiteName(shortName_); }

bool SiteURL::HasOperatorSiteName() const { return IsOperatorSiteName(shortName_); }

// The empty name needs its own test: the other tests are false for it, so a URL without a path
// would otherwise count as external.
bool SiteURL::IsExternalSiteURL() const {
    return !shortName_.empty() && !IsOperatorSiteName(shortName_) &&
           !IsActionSiteName(shortName_) && !IsMailboxSiteName(shortName_) &&
           !IsCustomSiteName(shortName_);
}

/*
 * Tells site kinds apart by one exact name and three prefixes; a bare prefix also matches.
 */
#include "serverdb/sites/client_site_names.h"

bool IsActionSiteName(std::string_view name) { return name == "actionsite"; }

bool IsCustomSiteName(std::string_view name) { return name.starts_with("CustomSite_"); }

bool IsMailboxSiteName(std::string_view name) { return name.starts_with("mailboxsite"); }

bool IsOperatorSiteName(std::string_view name) { return name.starts_with("opsite"); }

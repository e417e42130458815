/*
 * Checking and claiming are separate steps over one map: CheckFree only reads it and reserves
 * nothing, so a clash shows only after the earlier site's Claim.
 */
#include "tool/gather/mirror_archive_claims.h"

#include "foundation/templates/message_template.h"
#include "foundation/text/outside_text.h"
#include "tool/gather/gather_names.h"

// The values are appended in placeholder order, name before URL; only the URL goes through
// QuoteOutsideText.
MirrorArchiveNameTaken::MirrorArchiveNameTaken(std::string_view archiveName,
                                               std::string_view otherSiteURL)
    : ExceptionPL(UTF8Message{
          FormatText(
              LiteralFormatText(
                  "The site was not gathered into this response: its mirror archive would be "
                  "named {name}, as is the archive of the site {URL} gathered before it, and a "
                  "response holds one archive of each name. Nothing of this site is recorded, "
                  "so that a run in which that site brings nothing new gathers it")
                  .Append(archiveName)
                  .Append(QuoteOutsideText(otherSiteURL)))
              .view()}) {}

// A name held by this same URL passes, so a site can be checked again after its own claim.
void MirrorArchiveClaims::CheckFree(std::string_view siteURL) const {
    const std::string name = MirrorArchiveName(siteURL);
    const auto owner = owners_.find(name);
    if (owner != owners_.end() && owner->second != siteURL) {
        throw MirrorArchiveNameTaken(name, owner->second);
    }
}

// emplace keeps an existing entry, so a second claim of a name changes nothing and reports no
// clash.
void MirrorArchiveClaims::Claim(std::string_view siteURL) {
    owners_.emplace(MirrorArchiveName(siteURL), std::string(siteURL));
}

/*
 * Turns a site's URL into an archive name through a checksum, and a site's name into a folder
 * name, with an empty FileName for a refusal.
 */
#include "tool/gather/gather_names.h"

#include "data/codecs/checksum_receiver.h"

std::uint32_t SiteURLChecksum(std::string_view siteURL) {
    ChecksumReceiver checksum;
    checksum.Start();
    checksum.Receive(siteURL.data(), siteURL.data() + siteURL.size());
    checksum.Finish();
    // For an empty URL the register still holds all ones, so the inversion gives 0 and the name
    // archive_0.
    return ~checksum.GetRegister();
}

std::string MirrorArchiveName(std::string_view siteURL) {
    return "archive_" + std::to_string(SiteURLChecksum(siteURL));
}

FileName SiteFolderName(std::string_view siteName) {
    // FileName takes one byte more than Linux does.
    if (siteName.size() > kLongestSiteFolderName) return FileName();
    // Only the two refusals caught here become an empty name; other exceptions reach the caller.
    try {
        return FileName(siteName);
    } catch (const IllegalFileName&) {
    } catch (const IllegalFileNameReserved&) {
    }
    return FileName();
}

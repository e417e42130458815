#pragma once
// MastheadFields: the settings a masthead carries as header fields of its signed
// content, one slot per header. A plain record: copyable, owns everything it holds.
// The default record is empty with every number 0; MastheadHeaderSetMaker resets and
// fills it from a message's headers.

#include <cstdint>
#include <string>
#include <vector>

#include "crypto/masthead/fixed_text.h"
#include "foundation/base/auto_ustring.h"
#include "foundation/time/date_time.h"

struct MastheadFields {
    // The masthead version the reader supports; set when bound to a reader, never from a
    // header.
    std::int32_t supportedVersion = 0;
    FixedText<256> organizationCommonName;
    FixedText<256> organization;
    FixedText<256> from;
    FixedText<256> subject;
    FixedText<256> webPage;
    FixedText<256> bbs;
    FixedText<256> location;
    FixedText<256> gatherURL;
    FixedText<256> siteName;
    TimeInterval updateFrequency = 0;
    FixedText<256> siteLocationAbsoluteDirectory;
    FixedText<256> date;
    FixedText<512> assertion;
    FixedText<512> codicil;
    FixedText<256> reportURL;
    FixedText<256> mirrorGatherURL;
    FixedText<256> mirrorDownloadURL;
    FixedText<256> registrationURL;
    AutoUString<UTF8> relevantWhen;
    FixedText<32> actionLockController;
    FixedText<32> actionLockInitial;
    // The last occurrence of the omit-site header; the earlier non-empty ones, in order,
    // are in actionLockOmitSites.
    FixedText<256> actionLockOmitSite;
    std::vector<std::string> actionLockOmitSites;
    std::string downloadHashAlgorithms;
    std::string signatureHashAlgorithms;
    AutoUString<UTF8> tlsCiphers;
    std::uint32_t serialNumber = 0;
    // 0 absent or invalid, 1 lower than supportedVersion, 2 equal, 3 higher.
    std::int32_t mastheadVersionComparison = 0;
    std::uint32_t uniqueSiteID = 0;
    std::uint32_t requireFIPSCryptography = 0;
    std::uint32_t requireTLS12 = 0;
    std::uint32_t archiveAllowUTF8 = 0;
    FixedText<256> menduleCharset;
    FixedText<256> reportCharset;
    FixedText<8> minimumSupportedClientLevel;
    FixedText<16> minimumSupportedRelayLevel;
    FixedText<256> fallbackServer;
};

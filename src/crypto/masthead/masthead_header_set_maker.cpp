/*
 * Routes masthead header values into the slots of a bound MastheadFields record. A constant table,
 * searched by name, gives each known header a small function that points one of the maker's
 * reusable receivers at the right slot, and the caller streams the value into that receiver.
 * SetTarget comes first, then Start for each message, then StartHeader for each header. Headers of
 * the same kind share one receiver, so a value must be complete before the next header starts.
 */
#include "crypto/masthead/masthead_header_set_maker.h"

#include <algorithm>
#include <array>

#include "foundation/log/requirement.h"
#include "foundation/pipeline/pipeline_operations.h"

void FixedTextReceiver::Start() {
    FERRIO_REQUIRE(slot_.bytes != nullptr);
    // The buffer is laid over the slot's own bytes, so text is written in place. It must be set
    // before the filler is pointed at it and started.
    buffer_ = FillableBuffer{slot_.bytes, slot_.bytes, slot_.bytes + slot_.capacity};
    filler_.SetTarget(buffer_, GetPassThroughFilter());
    filler_.Start();
    *slot_.length = 0;
}

// The length is recomputed from the cursor after every chunk, so the slot is consistent without
// any work in Finish. For 300 bytes into a 256-byte slot the cursor stops at the end and the
// length stays 256.
void FixedTextReceiver::Receive(const char* begin, const char* end) {
    filler_.Receive(begin, end);
    *slot_.length = static_cast<std::size_t>(buffer_.cursor - buffer_.start);
}

void UTF8TextReceiver::Receive(const char* begin, const char* end) {
    if (begin < end) built_.Append(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// The slot changes only here, in one assignment. Until then it keeps the value of an earlier
// occurrence, and a second occurrence replaces that value instead of extending it.
void UTF8TextReceiver::Finish() {
    FERRIO_REQUIRE(slot_ != nullptr);
    *slot_ = built_;
}

namespace {

using SlotBinder = DataReceiver& (*)(MastheadHeaderSetMaker&, MastheadFields&);

// One table row. The binder receives the maker and record at call time, so the rows hold no state;
// lambdas without captures convert to plain function pointers, which lets the table be constexpr.
struct HeaderSlot {
    std::string_view name;
    SlotBinder bind;
};

// clang-format off
// Sorted by name in byte order for the binary search.
constexpr std::array<HeaderSlot, 36> kHeaderSlots = {{
    {"date", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.date); }},
    {"from", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.from); }},
    {"organization", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.organization); }},
    {"subject", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.subject); }},
    {"x-cvn-action-lock-controller", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.actionLockController); }},
    {"x-cvn-action-lock-initial", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.actionLockInitial); }},
    {"x-cvn-action-lock-omit-site", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.OmitSiteInto(f); }},
    {"x-cvn-archive-allow-utf-8", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.IntegerInto(f.archiveAllowUTF8); }},
    {"x-cvn-fallback-server", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.fallbackServer); }},
    {"x-cvn-minimum-supported-client-level", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.minimumSupportedClientLevel); }},
    {"x-cvn-minimum-supported-relay-level", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.minimumSupportedRelayLevel); }},
    {"x-cvn-mirror-download-url", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.mirrorDownloadURL); }},
    {"x-cvn-mirror-gather-url", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.mirrorGatherURL); }},
    {"x-cvn-mnd-charset", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.menduleCharset); }},
    {"x-cvn-report-charset", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.reportCharset); }},
    {"x-cvn-require-fips-cryptography", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.IntegerInto(f.requireFIPSCryptography); }},
    {"x-cvn-require-tls12", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.IntegerInto(f.requireTLS12); }},
    {"x-cvn-tls-ciphers", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.tlsCiphers); }},
    {"x-mendule-site-assertion", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.assertion); }},
    {"x-mendule-site-bbs", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.bbs); }},
    {"x-mendule-site-codicil", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.codicil); }},
    {"x-mendule-site-download-hash-algorithms", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.BytesInto(f.downloadHashAlgorithms); }},
    {"x-mendule-site-gather-url", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.gatherURL); }},
    {"x-mendule-site-location", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.location); }},
    {"x-mendule-site-masthead-version", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.VersionComparisonInto(f.mastheadVersionComparison); }},
    {"x-mendule-site-name", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.siteName); }},
    {"x-mendule-site-registration-url", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.registrationURL); }},
    {"x-mendule-site-report-url", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.reportURL); }},
    {"x-mendule-site-serial-number", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.IntegerInto(f.serialNumber); }},
    {"x-mendule-site-signature-hash-algorithms", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.BytesInto(f.signatureHashAlgorithms); }},
    {"x-mendule-site-unique-site-id", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.IntegerInto(f.uniqueSiteID); }},
    {"x-mendule-site-update-frequency", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.PeriodInto(f.updateFrequency); }},
    {"x-organization-common-name", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.organizationCommonName); }},
    {"x-relevant-when", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.relevantWhen); }},
    {"x-site-location-absolute-directory", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.siteLocationAbsoluteDirectory); }},
    {"x-web-page", [](MastheadHeaderSetMaker& m, MastheadFields& f) -> DataReceiver& { return m.TextInto(f.webPage); }},
}};
// clang-format on

static_assert(std::is_sorted(kHeaderSlots.begin(), kHeaderSlots.end(),
                             [](const HeaderSlot& a, const HeaderSlot& b) {
                                 // A row added out of order stops the build instead of making the
                                 // binary search miss headers. Names must also be unique: equal
                                 // neighbours pass this check, but the search reaches only the
                                 // first.
                                 return a.name < b.name;
                             }));

}  // namespace

MastheadHeaderSetMaker& MastheadHeaderSetMaker::SetTarget(MastheadFields& fields,
                                                          std::int32_t supportedVersion) {
    fields_ = &fields;
    // The version is kept in the record itself, where Start and VersionComparisonInto read it
    // back. The other slots stay as they are until Start.
    fields.supportedVersion = supportedVersion;
    return *this;
}

void MastheadHeaderSetMaker::Start() {
    FERRIO_REQUIRE(fields_ != nullptr);
    // Saved across the whole-record assignment below, which would otherwise set it to 0 and make
    // every later version comparison run against 0.
    const std::int32_t supportedVersion = fields_->supportedVersion;
    *fields_ = MastheadFields();
    fields_->supportedVersion = supportedVersion;
    // A default record has a period of 0, so the default is set here; a message without the
    // update-frequency header then keeps it.
    fields_->updateFrequency = kDefaultGatherPeriod;
}

DataReceiver& MastheadHeaderSetMaker::StartHeader(std::string_view name) {
    FERRIO_REQUIRE(fields_ != nullptr);
    auto found = std::lower_bound(
        kHeaderSlots.begin(), kHeaderSlots.end(), name,
        [](const HeaderSlot& slot, std::string_view key) { return slot.name < key; });
    // The search yields the first name not less than the key, which may be a different header:
    // "x-mendule-site-gather-ur" lands on "x-mendule-site-gather-url". Only an exact match binds,
    // and a key past the last row gives end, which must be tested before it is dereferenced.
    if (found == kHeaderSlots.end() || found->name != name) return GetIgnoreDataReceiver();
    return found->bind(*this, *fields_);
}

// Runs when a header starts, before its value arrives, so the slot still holds the previous
// occurrence. For the values A, empty, B, C: the second call moves A to the list, the third finds
// the slot empty and adds nothing, the fourth moves B, and C stays in the slot.
DataReceiver& MastheadHeaderSetMaker::OmitSiteInto(MastheadFields& fields) {
    if (!fields.actionLockOmitSite.IsEmpty()) {
        fields.actionLockOmitSites.emplace_back(fields.actionLockOmitSite.View());
        // Emptied at once, so the same value cannot be collected twice, even if another occurrence
        // begins before this receiver is started.
        fields.actionLockOmitSite.Clear();
    }
    return TextInto(fields.actionLockOmitSite);
}

DataReceiver& MastheadHeaderSetMaker::VersionComparisonInto(std::int32_t& slot) {
    // The version is cast to unsigned below, where a negative one would turn into a huge number:
    // -1 would become 4294967295.
    FERRIO_REQUIRE(fields_ != nullptr && fields_->supportedVersion >= 0);
    return versionComparison_.Init(static_cast<std::uint32_t>(fields_->supportedVersion), &slot);
}

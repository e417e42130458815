/*
 * Tests header reading from the caller's side: values are streamed through a maker into a
 * MastheadFields record and the slots are compared afterwards. ReadHeaders plays the message
 * reader for one message, and the Text, Bytes and Number helpers turn a slot of any kind into a
 * string so that one table can cover them all. The remaining tests look at what a single header
 * cannot show: repeated headers, reuse of a record, unknown names and copying.
 */
#include "crypto/masthead/masthead_header_set_maker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "testing/chunked_feed.h"

namespace {

using Header = std::pair<std::string, std::string>;
using FieldText = std::function<std::string(const MastheadFields&)>;

// One message: Start, then each header's value fed in chunks of the given size.
void ReadHeaders(MastheadFields& fields, const std::vector<Header>& headers,
                 std::size_t chunkSize) {
    // The maker lives for one call only, so whatever carries over between two calls is carried by
    // the record, not by receiver state.
    MastheadHeaderSetMaker maker;
    maker.SetTarget(fields, kSupportedMastheadVersion);
    maker.Start();
    for (const auto& [name, value] : headers)
        testing_support::FeedInChunks(maker.StartHeader(name), value, chunkSize);
}

// Capacity is deduced from the member pointer, so one helper serves the 8, 16, 32, 256 and 512
// byte slots. The returned function copies the view into a string of its own, which does not
// depend on the record's lifetime.
template <std::size_t Capacity>
FieldText Text(FixedText<Capacity> MastheadFields::*slot) {
    return [slot](const MastheadFields& f) { return std::string((f.*slot).View()); };
}
FieldText Text(AutoUString<UTF8> MastheadFields::*slot) {
    return [slot](const MastheadFields& f) { return std::string((f.*slot).view()); };
}
// Returns the whole string with its length, so a zero byte inside the value takes part in the
// comparison.
FieldText Bytes(std::string MastheadFields::*slot) {
    return [slot](const MastheadFields& f) { return f.*slot; };
}
// Comparing decimal text lets signed, unsigned and time slots share the table's string column.
template <typename Value>
FieldText Number(Value MastheadFields::*slot) {
    return [slot](const MastheadFields& f) { return std::to_string(f.*slot); };
}

// One row: a header, its raw value, how to read the slot it should reach, and the text expected
// there. The same header may appear in several rows with different values.
struct HeaderCase {
    std::string header;
    std::string value;
    FieldText read;
    std::string expected;
};

// Besides the plain mapping, the rows pin down the limits of each slot kind. Fixed text is cut at
// its capacity, so "10.0.1234" becomes "10.0.123" in 8 bytes, while "10.0.1234.5678.9" fills 16
// exactly. Numbers skip blanks, so "1 234" gives 1234, but "12a" and 4294967296, one more than 32
// bits hold, leave the slot at 0. "Two Weeks" gives 14 days in microseconds.
TEST(MastheadHeaderSetMaker, FillsEachHeaderIntoItsSlot) {
    // Longer than the largest fixed slot of 512 bytes, so it shows both the cut there and the
    // absence of one in relevantWhen, which keeps all of its 610 bytes.
    const std::string longText(600, 'x');
    // Holds two-byte UTF-8 characters, which small chunks can split; the receiver has to join the
    // bytes unchanged.
    const std::string utf8 = "when \xC3\xA9t\xC3\xA9";
    const std::vector<HeaderCase> cases = {
        {"x-organization-common-name", "Acme CN", Text(&MastheadFields::organizationCommonName),
         "Acme CN"},
        {"organization", "Acme", Text(&MastheadFields::organization), "Acme"},
        {"from", "a@b", Text(&MastheadFields::from), "a@b"},
        {"subject", "Site", Text(&MastheadFields::subject), "Site"},
        {"x-web-page", "http://w", Text(&MastheadFields::webPage), "http://w"},
        {"x-mendule-site-bbs", "bbs", Text(&MastheadFields::bbs), "bbs"},
        {"x-mendule-site-location", "loc", Text(&MastheadFields::location), "loc"},
        {"x-mendule-site-gather-url", "http://g", Text(&MastheadFields::gatherURL), "http://g"},
        {"x-mendule-site-gather-url", std::string(300, 'g'), Text(&MastheadFields::gatherURL),
         std::string(256, 'g')},
        {"x-mendule-site-name", "Name", Text(&MastheadFields::siteName), "Name"},
        {"x-mendule-site-update-frequency", "Two Weeks", Number(&MastheadFields::updateFrequency),
         "1209600000000"},
        {"x-site-location-absolute-directory", "/d",
         Text(&MastheadFields::siteLocationAbsoluteDirectory), "/d"},
        {"date", "Tue, 1 Dec 2026", Text(&MastheadFields::date), "Tue, 1 Dec 2026"},
        {"x-mendule-site-assertion", longText, Text(&MastheadFields::assertion),
         std::string(512, 'x')},
        {"x-mendule-site-codicil", longText, Text(&MastheadFields::codicil), std::string(512, 'x')},
        {"x-mendule-site-report-url", "http://r", Text(&MastheadFields::reportURL), "http://r"},
        {"x-cvn-mirror-gather-url", "http://mg", Text(&MastheadFields::mirrorGatherURL),
         "http://mg"},
        {"x-cvn-mirror-download-url", "http://md", Text(&MastheadFields::mirrorDownloadURL),
         "http://md"},
        {"x-mendule-site-registration-url", "http://reg", Text(&MastheadFields::registrationURL),
         "http://reg"},
        {"x-relevant-when", utf8 + longText, Text(&MastheadFields::relevantWhen), utf8 + longText},
        {"x-cvn-action-lock-controller", longText, Text(&MastheadFields::actionLockController),
         std::string(32, 'x')},
        {"x-cvn-action-lock-initial", "locked", Text(&MastheadFields::actionLockInitial), "locked"},
        {"x-cvn-action-lock-omit-site", "site", Text(&MastheadFields::actionLockOmitSite), "site"},
        {"x-mendule-site-download-hash-algorithms", "sha1 sha256",
         Bytes(&MastheadFields::downloadHashAlgorithms), "sha1 sha256"},
        {"x-mendule-site-signature-hash-algorithms", std::string("a\0b", 3),
         Bytes(&MastheadFields::signatureHashAlgorithms), std::string("a\0b", 3)},
        {"x-cvn-tls-ciphers", "HIGH:!aNULL", Text(&MastheadFields::tlsCiphers), "HIGH:!aNULL"},
        {"x-mendule-site-serial-number", "1 234", Number(&MastheadFields::serialNumber), "1234"},
        {"x-mendule-site-serial-number", "12a", Number(&MastheadFields::serialNumber), "0"},
        {"x-mendule-site-serial-number", "4294967296", Number(&MastheadFields::serialNumber), "0"},
        {"x-mendule-site-masthead-version", "2", Number(&MastheadFields::mastheadVersionComparison),
         "2"},
        {"x-mendule-site-masthead-version", "1", Number(&MastheadFields::mastheadVersionComparison),
         "1"},
        {"x-mendule-site-masthead-version", "3", Number(&MastheadFields::mastheadVersionComparison),
         "3"},
        {"x-mendule-site-masthead-version", "two",
         Number(&MastheadFields::mastheadVersionComparison), "0"},
        {"x-mendule-site-unique-site-id", "\t77 ", Number(&MastheadFields::uniqueSiteID), "77"},
        {"x-cvn-require-fips-cryptography", "1", Number(&MastheadFields::requireFIPSCryptography),
         "1"},
        {"x-cvn-require-tls12", "1", Number(&MastheadFields::requireTLS12), "1"},
        {"x-cvn-archive-allow-utf-8", "1", Number(&MastheadFields::archiveAllowUTF8), "1"},
        {"x-cvn-mnd-charset", "windows-1252", Text(&MastheadFields::menduleCharset),
         "windows-1252"},
        {"x-cvn-report-charset", "utf-8", Text(&MastheadFields::reportCharset), "utf-8"},
        {"x-cvn-minimum-supported-client-level", "10.0.1234",
         Text(&MastheadFields::minimumSupportedClientLevel), "10.0.123"},
        {"x-cvn-minimum-supported-relay-level", "10.0.1234.5678.9",
         Text(&MastheadFields::minimumSupportedRelayLevel), "10.0.1234.5678.9"},
        {"x-cvn-minimum-supported-relay-level", "10.0.1234.5678.90",
         Text(&MastheadFields::minimumSupportedRelayLevel), "10.0.1234.5678.9"},
        {"x-cvn-fallback-server", "http://f", Text(&MastheadFields::fallbackServer), "http://f"},
    };
    for (const HeaderCase& row : cases) {
        // The result must not depend on how the value is divided, so every row is repeated for
        // each chunk size.
        for (std::size_t chunk : testing_support::kChunkSizes) {
            SCOPED_TRACE(row.header + ": " + row.value.substr(0, 40) + " chunk " +
                         std::to_string(chunk));
            // A new record for each run, so a value left by the previous chunk size cannot make a
            // row pass.
            MastheadFields fields;
            ReadHeaders(fields, {{row.header, row.value}}, chunk);
            EXPECT_EQ(row.read(fields), row.expected);
        }
    }
}

// Text and byte slots start over at each occurrence, even when the later value is much shorter.
// With chunks of 7 the limit of 256 falls inside the 37th chunk, so the first value is also cut in
// the middle of a chunk.
TEST(MastheadHeaderSetMaker, LaterOccurrenceReplacesEarlierOne) {
    MastheadFields fields;
    ReadHeaders(fields,
                {{"x-mendule-site-gather-url", std::string(300, 'a')},
                 {"x-mendule-site-gather-url", "http://short"},
                 {"x-relevant-when", "first"},
                 {"x-relevant-when", "second"},
                 {"x-mendule-site-download-hash-algorithms", "sha1"},
                 {"x-mendule-site-download-hash-algorithms", "sha256"},
                 {"x-mendule-site-serial-number", "5"},
                 {"x-mendule-site-serial-number", "bad"}},
                7);
    EXPECT_EQ(fields.gatherURL.View(), "http://short");
    EXPECT_EQ(fields.relevantWhen.view(), "second");
    EXPECT_EQ(fields.downloadHashAlgorithms, "sha256");
    // An invalid occurrence leaves the earlier value.
    EXPECT_EQ(fields.serialNumber, 5u);
}

// Repeated version headers do not simply overwrite each other. With 2 supported, "3" then "2" ends
// as 2, because an equal version replaces an unequal result, and "2" then "3" stays 2. Of two
// unequal versions the first one stands, so "3" then "1" gives 3. An invalid "x" leaves 0, and the
// "1" after it still counts.
TEST(MastheadHeaderSetMaker, VersionComparisonKeepsFirstUnequalResultUntilAnEqualOne) {
    struct Case {
        std::vector<std::string> values;
        std::int32_t expected;
    };
    const std::vector<Case> cases = {
        {{"3", "2"}, 2}, {{"2", "3"}, 2}, {{"3", "1"}, 3},
        {{"1", "3"}, 1}, {{"x", "1"}, 1}, {{}, 0},
    };
    for (const Case& row : cases) {
        std::string trace;
        for (const std::string& value : row.values) trace += value + " ";
        SCOPED_TRACE(trace);
        std::vector<Header> headers;
        // All values go into one message, since Start would clear the result between them.
        for (const std::string& value : row.values)
            headers.emplace_back("x-mendule-site-masthead-version", value);
        MastheadFields fields;
        ReadHeaders(fields, headers, testing_support::kWholeInput);
        EXPECT_EQ(fields.mastheadVersionComparison, row.expected);
    }
}

// The empty occurrence between A and B must still push A into the list but add no entry of its
// own. The last value stays in the single slot and is not in the list.
TEST(MastheadHeaderSetMaker, OmitSiteHeadersCollectEarlierNonEmptyValues) {
    MastheadFields fields;
    ReadHeaders(fields,
                {{"x-cvn-action-lock-omit-site", "A"},
                 {"x-cvn-action-lock-omit-site", ""},
                 {"x-cvn-action-lock-omit-site", "B"},
                 {"x-cvn-action-lock-omit-site", "C"}},
                1);
    EXPECT_EQ(fields.actionLockOmitSite.View(), "C");
    EXPECT_EQ(fields.actionLockOmitSites, (std::vector<std::string>{"A", "B"}));
}

// The first message sets one or more slots of each kind, with two omit-site headers so that the
// list is filled as well.
TEST(MastheadHeaderSetMaker, StartResetsEverySlotButTheSupportedVersion) {
    MastheadFields fields;
    ReadHeaders(fields,
                {{"x-mendule-site-gather-url", "http://g"},
                 {"x-mendule-site-update-frequency", "hour"},
                 {"x-relevant-when", "true"},
                 {"x-mendule-site-signature-hash-algorithms", "sha256"},
                 {"x-mendule-site-unique-site-id", "9"},
                 {"x-mendule-site-masthead-version", "3"},
                 {"x-cvn-action-lock-omit-site", "A"},
                 {"x-cvn-action-lock-omit-site", "B"}},
                testing_support::kWholeInput);
    // With no headers, only SetTarget and Start touch the record, so whatever is gone afterwards
    // was cleared by them.
    ReadHeaders(fields, {}, testing_support::kWholeInput);
    EXPECT_EQ(fields.supportedVersion, kSupportedMastheadVersion);
    EXPECT_TRUE(fields.gatherURL.IsEmpty());
    // The reset gives the default period, neither the "hour" read before nor the 0 of a plain
    // record.
    EXPECT_EQ(fields.updateFrequency, kDefaultGatherPeriod);
    EXPECT_TRUE(fields.relevantWhen.IsEmpty());
    EXPECT_TRUE(fields.signatureHashAlgorithms.empty());
    EXPECT_EQ(fields.uniqueSiteID, 0u);
    EXPECT_EQ(fields.mastheadVersionComparison, 0);
    EXPECT_TRUE(fields.actionLockOmitSite.IsEmpty());
    EXPECT_TRUE(fields.actionLockOmitSites.empty());
}

// Names are matched byte for byte and in full: a different case, an added suffix or a missing last
// letter must not reach the gather URL slot.
TEST(MastheadHeaderSetMaker, IgnoresHeadersOutsideTheTable) {
    MastheadFields fields;
    ReadHeaders(fields,
                {{"X-Mendule-Site-Gather-URL", "http://upper"},
                 {"x-mendule-site-gather-url-2", "http://longer"},
                 {"x-mendule-site-gather-ur", "http://shorter"},
                 {"content-type", "text/plain"}},
                testing_support::kWholeInput);
    // Compared with a record that went through Start, because a plain MastheadFields has a period
    // of 0 and would differ.
    MastheadFields fresh;
    ReadHeaders(fresh, {}, testing_support::kWholeInput);
    EXPECT_TRUE(fields.gatherURL.IsEmpty());
    EXPECT_EQ(fields.updateFrequency, fresh.updateFrequency);
}

// Rereading the original resets its slots, which would show in the copy if the two shared storage.
TEST(MastheadFields, CopyHoldsItsOwnValues) {
    MastheadFields fields;
    ReadHeaders(fields, {{"x-mendule-site-gather-url", "http://g"}, {"x-relevant-when", "true"}},
                testing_support::kWholeInput);
    MastheadFields copy = fields;
    // This message has no x-relevant-when header, so the original's text is emptied, while the
    // copy must keep "true".
    ReadHeaders(fields, {{"x-mendule-site-gather-url", "http://other"}},
                testing_support::kWholeInput);
    EXPECT_EQ(copy.gatherURL.View(), "http://g");
    EXPECT_EQ(copy.relevantWhen.view(), "true");
}

}  // namespace

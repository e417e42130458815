/*
 * Tests the subscribe and unsubscribe actions end to end: a signed masthead for a content site is
 * made, read back and turned into an action message. The two message tests let the openssl program
 * verify the signature against the test authority, then look for whole lines in the content that
 * it prints, so a bad signature and wrong text both fail. The last test signs no action: it calls
 * MakeSubscriptionRelevance directly and compares the complete text.
 */
#include "propagation/subscription/site_subscription_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crypto/digests/digest_registry.h"
#include "crypto/digests/hash_receiver.h"
#include "crypto/masthead/masthead_signature_policy.h"
#include "data/xml/validating_xml_parser.h"
#include "propagation/propagationrun/propagation_run_test_support.h"
#include "testing/child_process.h"
#include "testing/file_bytes.h"
#include "testing/masthead_fixture.h"
#include "testing/scratch_directory.h"

namespace {

using propagation_run_test_support::Certificates;

// Goes into the masthead that the signer makes and must come back unchanged in the subject lines.
constexpr char kSiteURL[] = "http://content.example/gather?site=Patches";
// The same URL as a relevance string literal, quotes included, ready to be spliced into the
// expected relevance. The two constants must be changed together.
constexpr char kQuotedSiteURL[] = "\"http://content.example/gather?site=Patches\"";

// The signed content as "openssl smime -verify" reads it, chained up to the authority,
// in lines; empty when it does not verify.
std::vector<std::string> VerifiedLines(const NamedText& message, X509* authority) {
    // The openssl program reads files, so the message and the authority's certificate are written
    // to a directory that has to last until the program has run.
    const testing_support::ScratchDirectory scratch;
    testing_support::WriteBytes(scratch.Join("message.eml"), std::string(message.view()));
    testing_support::WriteBytes(scratch.Join("ca.pem"), testing_support::CertificatePEM(authority));
    // The -CAfile option supplies the authority that the signer's chain must end at. With -purpose
    // any the certificate's declared purpose does not matter; by default openssl smime wants one
    // fit for S/MIME signing.
    const testing_support::ProgramResult result = testing_support::RunProgram(
        {"openssl", "smime", "-verify", "-in", scratch.Join("message.eml"), "-CAfile",
         scratch.Join("ca.pem"), "-purpose", "any"});
    EXPECT_EQ(result.exitStatus, 0) << result.output;
    std::vector<std::string> lines;
    // EXPECT_EQ only records the failure and goes on, so this return keeps error output from being
    // split up as if it were signed content.
    if (result.exitStatus != 0) return lines;
    std::size_t begin = 0;
    // Splits at CR LF only: a bare LF stays inside its line, and text after the last CR LF is
    // dropped.
    for (std::size_t end; (end = result.output.find("\r\n", begin)) != std::string::npos;
         begin = end + 2) {
        lines.push_back(result.output.substr(begin, end - begin));
    }
    return lines;
}

// Each expected line must occur as a whole somewhere in the content; order and additional lines
// are not checked. A missing line does not stop the loop, so one run reports all that are missing.
void ExpectLines(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    for (const std::string& line : expected) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
    }
}

class SiteSubscriptionActionsTest : public propagation_run_test_support::PropagationRunTest {
protected:
    // Runs once the base fixture and the members below are built, and before the test body makes
    // its context or any masthead.
    SiteSubscriptionActionsTest() { InitializeCrypto(CryptoMode::Normal); }

    // The content site "Patches" with serial number 0x12345678 (and a relevance of its own
    // when one is given), as its masthead file holds it.
    static std::string SiteMastheadFile(const std::string& relevantWhen = "") {
        // Made on the first call and then shared by later ones. The request is a separate object,
        // so a header added for one masthead does not turn up in the next.
        static const testing_support::DeploymentMastheadSigner signer =
            testing_support::MakeDeploymentMastheadSigner("Patches", kSiteURL, "Example Org");
        testing_support::MastheadRequest request = signer.Request();
        // Decimal for 0x12345678. Its low 24 bits, 0x345678, are what the expected action IDs are
        // built from.
        request.headers.push_back({"X-Mendule-Site-Serial-Number", "305419896"});
        // Without a relevance the header is left out, so the masthead's relevantWhen stays empty
        // and adds no operand.
        if (!relevantWhen.empty()) request.headers.push_back({"X-Relevant-When", relevantWhen});
        return testing_support::MakeMasthead(request);
    }
    static Masthead ReadMasthead(const std::string& file) {
        Masthead masthead;
        masthead.ReadSigned(file, kActionSiteMastheadFlags);
        return masthead;
    }

    XMLPlatformSession session_;
    PropagationSet sites_;
};

// Targets every computer with no extra relevance, so the expected X-Relevant-When holds just the
// test for a missing site or a masthead of another size, with no targeting operand beside it.
TEST_F(SiteSubscriptionActionsTest, SubscribeActionIsSignedAndCarriesTheSiteCopyCheck) {
    const PropagationContext context(*database_, sites_, keyFile_, AdminFieldStates::NotDeleted);
    const std::string file = SiteMastheadFile();
    // Digest of the very bytes that the masthead is read from below, as the caller of
    // MakeSubscribeSiteAction has to supply it.
    const OpenSSLHashValue sha1 =
        HashBytes(file.data(), file.data() + file.size(), GetSHA1Digest());
    const std::string sha1Hex(sha1.ToHexText().view());
    // A SHA-1 value has 20 bytes, hence 40 hex digits. The assertion stops the test before a
    // malformed digest gets into the expected script line.
    ASSERT_EQ(sha1Hex.size(), 40U);

    const NamedText message =
        MakeSubscribeSiteAction(context, ReadMasthead(file), sha1, SubscriptionTargeting{}, "");
    const std::vector<std::string> lines =
        VerifiedLines(message, Certificates().siteAuthority.certificate.get());
    // The ID is 0x7F345678 in decimal: top byte 0x7F over the low 24 bits of the serial number.
    // The hash check names the file in the client folder of the action site, not of the content
    // site, which a new subscriber does not have yet.
    ExpectLines(lines, {
                           std::string("Subject: Subscribe to Site ") + kSiteURL,
                           "X-Action-Suppress-Reporting: 1",
                           "X-Mendule-ID: 2134136440",
                           std::string("X-Relevant-When: ( ( not exists site ") + kQuotedSiteURL +
                               " ) OR (exists true whose ( if true then ( size of file "
                               "\"Patches.emdm\" of client folder of current site != size of file "
                               "\"Masthead\" of folder \"__Local\" of client folder of site " +
                               kQuotedSiteURL + " ) else false ) ) )",
                           "continue if {sha1 of file \"Patches.emdm\" of client folder of site "
                           "\"http://server:52311/cgi-bin/gather\" = \"" +
                               sha1Hex + "\"}",
                           "subscribe \"Patches.emdm\"",
                       });
}

// Kind 1 targets no computer, so its relevance is "false" and the negation lets every subscribed
// computer leave.
TEST_F(SiteSubscriptionActionsTest, UnsubscribeActionTargetsSubscribedComputersNoLongerTargeted) {
    const PropagationContext context(*database_, sites_, keyFile_, AdminFieldStates::NotDeleted);
    const NamedText message =
        MakeUnsubscribeSiteAction(context, ReadMasthead(SiteMastheadFile()),
                                  SubscriptionTargeting{.kind = 1, .clauses = {}}, "");
    const std::vector<std::string> lines =
        VerifiedLines(message, Certificates().siteAuthority.certificate.get());
    // The ID is 0x7E345678 in decimal, which differs from the subscribe ID of the same site in the
    // top byte alone. The relevance joins the site test and the negated targeting, each in its own
    // parentheses.
    ExpectLines(lines, {
                           std::string("Subject: Unsubscribe from Site ") + kSiteURL,
                           "X-Action-Suppress-Reporting: 1",
                           "X-Mendule-ID: 2117359224",
                           std::string("X-Relevant-When: (exists site ") + kQuotedSiteURL +
                               ") AND (not (false))",
                           "unsubscribe",
                       });
}

// Covers the kinds that need no database content: 0 gives "true", while 1, 2, 4 and -1 all fall to
// "false".
TEST_F(SiteSubscriptionActionsTest, SubscriptionRelevanceAddsTheSiteAndExtraRelevance) {
    const PropagationContext context(*database_, sites_, keyFile_, AdminFieldStates::NotDeleted);
    const Masthead plain = ReadMasthead(SiteMastheadFile());
    const Masthead restricted = ReadMasthead(SiteMastheadFile("windows of operating system"));
    // The rows hold references to the two mastheads above, which therefore have to be declared
    // first. A "true" operand vanishes, so "true" with the site's relevance gives that relevance
    // bare, and parentheses appear once two real operands are joined. A "false" operand is kept
    // and does not shorten the text.
    const struct {
        const char* name;
        std::int32_t kind;
        const Masthead& masthead;
        const char* extra;
        const char* expected;
    } rows[] = {
        {"every computer", 0, plain, "", "true"},
        {"every computer of the site", 0, restricted, "", "windows of operating system"},
        {"every computer, extra", 0, restricted, "x = 1",
         "(windows of operating system) AND (x = 1)"},
        {"kind 1", 1, plain, "", "false"},
        {"kind 2 of the site", 2, restricted, "", "(false) AND (windows of operating system)"},
        {"kind 4, extra", 4, plain, "x = 1", "(false) AND (x = 1)"},
        {"kind -1", -1, plain, "", "false"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SubscriptionTargeting targeting{.kind = row.kind, .clauses = {}};
        EXPECT_EQ(MakeSubscriptionRelevance(context, row.masthead, targeting, row.extra).view(),
                  row.expected);
    }
}

}  // namespace

/*
 * Checks the path from digest files on disk to parsed Mendules. The site tests write generated
 * messages into a scratch folder, read it with ReadSiteDigestFiles and compare the resulting map,
 * the problem report and, in one case, the log lines. The fixture's Read goes through the overload
 * that fills a map and may use several threads; one test also runs the handler overload with a
 * single collector to get a reference result. The last test fills a record by hand and needs
 * neither folder nor fixture.
 */
#include "model/digest/parsed_mendule_collector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "crypto/startup/crypto_startup.h"
#include "foundation/charset/process_encodings.h"
#include "model/digest/site_digest_reader.h"
#include "model/utility/action_link_text.h"
#include "testing/log_capture.h"
#include "testing/scratch_directory.h"
#include "testing/site_folder_generator.h"
#include "testing/thread_processor_time.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing_support::DigestMessage;
using testing_support::MenduleMessage;
using testing_support::RelatedMenduleMessage;
using testing_support::WriteSiteFile;

// For digests whose tests do not look at relevance.
const testing_support::HeaderList kRelevant{{"X-Relevant-When", "true"}};

// The texts of an action that the tests compare. The defaulted equality lets ElementsAre match
// whole actions, and the stream operator makes a mismatch print as readable text.
struct ActionSummary {
    std::string id;
    std::string type;
    std::string script;
    std::string linkText;
    friend bool operator==(const ActionSummary&, const ActionSummary&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ActionSummary& action) {
        return out << action.id << " | " << action.type << " | " << action.script << " | "
                   << action.linkText;
    }
};

// Keeps the record's action order, so a comparison with the result checks the order as well as the
// contents.
std::vector<ActionSummary> Actions(const ParsedMendule& mendule) {
    std::vector<ActionSummary> actions;
    for (const MenduleAction& action : mendule.Actions) {
        actions.push_back({action.ActionId, action.Script.ScriptType, action.Script.ScriptText,
                           action.Description.LinkText});
    }
    return actions;
}

// The IDs come in the map's iteration order, which is unspecified. A test expecting several IDs
// must therefore match them unordered, or compare with a map built by the same insertions.
std::vector<std::int32_t> Ids(const ParsedMenduleMap& results) {
    std::vector<std::int32_t> ids;
    for (const auto& [key, mendule] : results) ids.push_back(key.MenduleID);
    return ids;
}

class SiteConversionTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the process encodings and the crypto setup are in
    // place before a digest is read.
    void SetUp() override {
        SetProcessEncodings("UTF-8");
        InitializeCrypto(CryptoMode::Normal);
    }

    // The site ID is fixed at 3, which is why the tests look records up under keys such as {3,
    // 10}. The null cancel flag means the read cannot be cancelled.
    SiteProblemReport Read(const std::string& folder, ParsedMenduleMap& results) {
        return ReadSiteDigestFiles(FileLocation(folder), "Site", 3, nullptr, results);
    }

    testing_support::ScratchDirectory site_;
};

TEST_F(SiteConversionTest, SampleSiteConvertsEveryMenduleButTheBadOnes) {
    testing_support::WriteSampleSite(site_.Path());
    // Must exist before the read, since the lines checked further down are logged while it runs.
    testing_support::LogCapture log({"critical"});
    ParsedMenduleMap results;

    const auto started = testing_support::ProcessProcessorTime();
    const SiteProblemReport problems = Read(site_.Path(), results);
    // The self-including Mendule is refused at once, not after a long expansion: the
    // reader's own work on all its threads, which a loaded machine does not lengthen,
    // stays small.
    EXPECT_LT(testing_support::ProcessProcessorTime() - started, std::chrono::seconds(1));

    // Mendules 4 and 41 fail and the one without an ID has no key, so none of the three may appear
    // here.
    EXPECT_THAT(Ids(results), UnorderedElementsAre(1, 2, 5, 10, 20, 21, 30, 40));
    // ID, subject and file name must match exactly, while the reason need only contain the given
    // words, so its full wording can change without breaking the test.
    auto problem = [](std::int32_t id, const char* subject, const char* file, const char* reason) {
        return AllOf(Field(&SiteProblem::MenduleID, id), Field(&SiteProblem::Subject, subject),
                     Field(&SiteProblem::FileName, file),
                     Field(&SiteProblem::Reason, HasSubstr(reason)));
    };
    // A Mendule whose ID could not be read is reported under ID 0 and can be told apart only by
    // its subject and file.
    EXPECT_THAT(problems, UnorderedElementsAre(
                              problem(0, "No id here", "plain.mnd", "invalid"),
                              problem(4, "Broken settings", "plain.mnd", "XML"),
                              problem(41, "Includes itself", "self.mnd", "includes itself")));
    // The log is a second output beside the report. Contains leaves room for other lines on the
    // same channel.
    const std::vector<std::string> lines = log.Lines();
    EXPECT_THAT(lines, Contains(HasSubstr("Mendule ID is invalid! Skipping Mendule No id here")));
    EXPECT_THAT(lines, Contains(HasSubstr("Mendule #4 (Broken settings) could not be read")));
    EXPECT_THAT(lines, Contains(HasSubstr("Mendule #41 (Includes itself) could not be read")));

    const ParsedMendule& nested = results.at({3, 10});
    // The relevance of the enclosing digest level and that of the inner one are joined, each in
    // its own parentheses, outermost first.
    EXPECT_EQ(nested.Targeting->GetData().GetRelevance(), "(outer) AND (inner)");
    ASSERT_TRUE(nested.Delay.has_value());
    // The product is formed in TimeInterval because 3600 * 1000000 = 3600000000 does not fit a
    // 32-bit int.
    EXPECT_EQ(*nested.Delay, TimeInterval{3600} * 1000000);
    // The upper-case extension shows that files are picked without regard to case and that the
    // record keeps the name's spelling.
    EXPECT_EQ(nested.DigestFileName, "nested.MND");

    // A body without marks describes no action: each gets the default link text.
    const std::string defaultLink = DefaultActionLinkText().LinkText;
    EXPECT_THAT(
        Actions(results.at({3, 20})),
        ElementsAre(ActionSummary{"action1", "application/x-Fixlet-Windows-Shell", "line 1\nline 2",
                                  defaultLink},
                    ActionSummary{"action2", "application/x-sh", "line 1\nline 2", defaultLink}));

    // Three links, the second naming the action part: the web links become actions of
    // their own, in the order the description lists them.
    const ParsedMendule& described = results.at({3, 21});
    EXPECT_TRUE(described.HasMessage);
    EXPECT_EQ(described.Message.GetText(), "Apply the fix.");
    // The number in a web link's action ID is the link's place in the description: the second link
    // takes the action part "fix 1", yet the next web link is Link3, not Link2.
    EXPECT_THAT(
        Actions(described),
        ElementsAre(
            ActionSummary{"Link1", "text/x-uri", "http://example.com/first", "first"},
            ActionSummary{"fix 1", "application/x-Fixlet-Windows-Shell", "run fix", "second"},
            ActionSummary{"Link3", "text/x-uri", "http://example.com/third", "third"}));

    EXPECT_EQ(results.at({3, 40}).Message.GetText(), "Included text");
}

// An action named "Mendule Delete" is left out when the description yields a message, and kept
// when the body is plain, where it is the only action.
TEST_F(SiteConversionTest, MenduleDeleteActionIsDroppedOnlyBesideAMessage) {
    struct Case {
        const char* name;
        std::string body;
        std::size_t actions;
    };
    // Both rows carry the same sentence and the same action part; only the marking of the
    // description differs, so it alone decides the count.
    const Case cases[] = {
        {"marked message", testing_support::MarkedDescription("Removes it.", {}), 0},
        {"plain body", "<p>Removes it.</p>", 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row writes to the same file name, so the folder holds one digest at each read.
        WriteSiteFile(
            site_.Path(), "delete.mnd",
            DigestMessage(
                kRelevant,
                {RelatedMenduleMessage(
                    {"7", "Delete", {}, row.body},
                    {{"application/x-Fixlet-Windows-Shell", {"Mendule Delete"}, "gone"}})}));
        // A new map for each row, so the second count cannot come from the first row's record.
        ParsedMenduleMap results;
        EXPECT_THAT(Read(site_.Path(), results), IsEmpty());
        // at() throws for an absent key, so this also requires that the Mendule itself is kept
        // when its action is dropped.
        EXPECT_EQ(results.at({3, 7}).Actions.size(), row.actions);
    }
}

// The same digest is read once bare and once inside a signed message whose signature does not
// hold. Both reads must report no problem and give equal records.
TEST_F(SiteConversionTest, BrokenSignatureReadsAsTheUnsignedDigest) {
    const std::string digest = DigestMessage(
        {{"X-Relevant-When", "signed level"}, {"X-Relevance-Child-Evaluation-Period", "00:10:00"}},
        {RelatedMenduleMessage(
            {"30",
             "Signed",
             {{"X-Mendule-Category", "Security"}, {"X-Mendule-Product", "P"}},
             testing_support::MarkedDescription("Message", {{"http://example.com/x", "web"}})},
            {{"application/x-sh", {"a", "b"}, "script"}})});
    // Separate folders, because a read takes in every digest file of its folder and both variants
    // have the same Mendule ID.
    const std::string plainFolder = site_.Join("plain");
    const std::string signedFolder = site_.Join("signed");
    WriteSiteFile(plainFolder, "site.mnd", digest);
    WriteSiteFile(signedFolder, "site.mnd",
                  testing_support::SignedMessage(digest, "bm90IGEgc2lnbmF0dXJl"));

    ParsedMenduleMap plain;
    ParsedMenduleMap signedResults;
    EXPECT_THAT(Read(plainFolder, plain), IsEmpty());
    EXPECT_THAT(Read(signedFolder, signedResults), IsEmpty());

    // Asserted rather than expected, since the lookups below would throw if the Mendule were
    // absent.
    ASSERT_THAT(Ids(plain), ElementsAre(30));
    ASSERT_THAT(Ids(signedResults), ElementsAre(30));
    const ParsedMendule& expected = plain.at({3, 30});
    const ParsedMendule& actual = signedResults.at({3, 30});
    EXPECT_EQ(actual.Title, expected.Title);
    EXPECT_EQ(actual.Category, expected.Category);
    EXPECT_EQ(actual.Headers, expected.Headers);
    EXPECT_EQ(actual.Delay, expected.Delay);
    EXPECT_EQ(actual.Message.GetText(), expected.Message.GetText());
    EXPECT_EQ(actual.Targeting->GetData().GetRelevance(),
              expected.Targeting->GetData().GetRelevance());
    EXPECT_EQ(Actions(actual), Actions(expected));
    // Pins the count, because two empty action lists would also compare equal.
    EXPECT_EQ(Actions(actual).size(), 2u);
}

TEST_F(SiteConversionTest, LaterMenduleWithTheSameKeyReplacesTheRecord) {
    // Only the older Mendule has a category, so merging the two records instead of replacing one
    // would leave "A" behind.
    WriteSiteFile(
        site_.Path(), "twice.mnd",
        DigestMessage(kRelevant, {MenduleMessage({"8", "Old", {{"X-Mendule-Category", "A"}}}),
                                  MenduleMessage({"8", "New", {}})}));
    ParsedMenduleMap results;
    EXPECT_THAT(Read(site_.Path(), results), IsEmpty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.at({3, 8}).Title, "New");
    // Replaced whole: nothing of the older record is left.
    EXPECT_FALSE(results.at({3, 8}).Category.has_value());
}

// Mendules read in a row share the compressed parent relevance their digest levels give
// them; each still reads back the texts of its own levels, where the levels change between
// one Mendule and the next and across files.
TEST_F(SiteConversionTest, EveryMenduleReadsBackItsInheritedParentRelevance) {
    // The clauses differ only in their number and add up to a text of about 3900 characters, long
    // and repetitive enough for compression to matter.
    std::string outer;
    for (int clause = 0; clause < 100; ++clause) {
        outer += "(exists file \"c:\\windows\\a" + std::to_string(clause) + ".dll\") AND ";
    }
    outer += "windows of operating system";
    // Each Mendule's own relevance contains its ID, so a mix-up between Mendules, or between own
    // and parent relevance, shows in the result.
    auto mendule = [](const char* id) {
        return MenduleMessage({id, "Mendule", {{"X-Relevant-When", std::string("own ") + id}}});
    };
    // Between Mendules 2 and 3 a level is added, and between 4 and 5 it is dropped again within
    // the same file. Mendule 5 must not keep "inner" from its predecessor.
    WriteSiteFile(
        site_.Path(), "first.mnd",
        DigestMessage({{"X-Relevant-When", outer}},
                      {mendule("1"), mendule("2"),
                       DigestMessage({{"X-Relevant-When", "inner"}}, {mendule("3"), mendule("4")}),
                       mendule("5")}));
    // Repeats the outer text of the first file, while the third file has a different one for both
    // its Mendules.
    WriteSiteFile(site_.Path(), "second.mnd",
                  DigestMessage({{"X-Relevant-When", outer}}, {mendule("6")}));
    WriteSiteFile(site_.Path(), "third.mnd",
                  DigestMessage({{"X-Relevant-When", "other"}}, {mendule("7"), mendule("8")}));
    ParsedMenduleMap results;
    ASSERT_THAT(Read(site_.Path(), results), IsEmpty());

    struct Expected {
        std::int32_t id;
        std::vector<std::string> parents;
    };
    // Parents are listed from the outermost level inwards, and the vector comparison below checks
    // that order too.
    const Expected expected[] = {
        {1, {outer}}, {2, {outer}}, {3, {outer, "inner"}}, {4, {outer, "inner"}},
        {5, {outer}}, {6, {outer}}, {7, {"other"}},        {8, {"other"}},
    };
    ASSERT_EQ(results.size(), std::size(expected));
    for (const Expected& row : expected) {
        SCOPED_TRACE(row.id);
        // Writing the targeting back into fields makes the stored parent texts readable again, one
        // field for each level.
        DatabaseObject fields;
        results.at({3, row.id}).Targeting->GetData().WriteFields(fields);
        std::vector<std::string> parents;
        std::vector<std::string> customs;
        // Whatever is not a parent relevance lands in customs, so an unexpected extra field fails
        // the check instead of passing unnoticed.
        for (const ObjectField& field : fields.Fields) {
            (field.Name == "Parent Relevance" ? parents : customs).push_back(field.Contents);
        }
        EXPECT_EQ(parents, row.parents);
        EXPECT_THAT(customs, ElementsAre("own " + std::to_string(row.id)));
    }
}

// More files than cores, sharing Mendule keys across files and each with a Mendule that
// fails: read side by side, they give what one thread reading the folder in its order
// gives, down to the report's order and the map's own order.
TEST_F(SiteConversionTest, FilesReadSideBySideGiveWhatAReadInFolderOrderGives) {
    // ID 1 occurs in all 24 files, IDs 100 to 123 once each, and IDs 50 to 54 in several: file 7
    // gives 7 % 5 + 50 = 52, as do files 2, 12, 17 and 22. "none" is no decimal number, so the
    // fourth Mendule of each file fails.
    for (int file = 0; file < 24; ++file) {
        // Serves as file name and as title, so a record tells which file it came from.
        const std::string name = "part" + std::to_string(file);
        WriteSiteFile(
            site_.Path(), name + ".mnd",
            DigestMessage(kRelevant, {MenduleMessage({"1", name, {}}),
                                      MenduleMessage({std::to_string(100 + file), name, {}}),
                                      MenduleMessage({std::to_string(file % 5 + 50), name, {}}),
                                      MenduleMessage({"none", "No id in " + name, {}})}));
    }
    std::vector<ParsedMendule> inFolderOrder;
    SiteProblemReport expectedProblems;
    {
        // The handler overload reads the files one after another on this thread. The block ends
        // the collector, which holds a reference to inFolderOrder, before the list is used.
        ParsedMenduleCollector oneThread(FileLocation(site_.Path().string()), inFolderOrder);
        expectedProblems =
            ReadSiteDigestFiles(FileLocation(site_.Path().string()), "Site", 3, nullptr, oneThread);
    }
    // Repeats the storing step of the map overload, later records replacing earlier ones, so both
    // maps go through the same sequence of insertions.
    ParsedMenduleMap expected;
    for (ParsedMendule& mendule : inFolderOrder) {
        GetOrAddParsedMendule(expected, KeyOf(mendule)) = std::move(mendule);
    }

    ParsedMenduleMap results;
    const SiteProblemReport problems = Read(site_.Path(), results);

    // Compares the reports as sequences, so problems listed in the order the threads finished
    // would fail here.
    EXPECT_EQ(problems, expectedProblems);
    EXPECT_EQ(problems.size(), 24u);
    // Compares iteration order, not just the set of IDs; this can hold only because both maps were
    // filled alike.
    EXPECT_EQ(Ids(results), Ids(expected));
    // One shared ID, 24 single ones and the five from 50 to 54 make 30 records out of 72 valid
    // Mendules.
    ASSERT_EQ(results.size(), 1u + 24u + 5u);
    for (const auto& [key, mendule] : expected) {
        SCOPED_TRACE(key.MenduleID);
        // For a shared ID the title and file name show whether the last file in folder order won.
        EXPECT_EQ(results.at(key).Title, mendule.Title);
        EXPECT_EQ(results.at(key).DigestFileName, mendule.DigestFileName);
    }
}

TEST_F(SiteConversionTest, CancelledReadStoresNothing) {
    WriteSiteFile(site_.Path(), "a.mnd",
                  DigestMessage(kRelevant, {MenduleMessage({"1", "A", {}})}));
    // Set before the call, so the read stops at the first folder entry, before a digest is opened.
    const volatile std::uint8_t cancel = 1;
    ParsedMenduleMap results;
    // The cast to void discards the [[nodiscard]] report, which is not returned when the call
    // throws.
    EXPECT_THROW(
        (void)ReadSiteDigestFiles(FileLocation(site_.Path().string()), "Site", 3, &cancel, results),
        UserCancelled);
    EXPECT_THAT(results, IsEmpty());
}

TEST(ParsedMenduleMapTest, HeaderLookupIgnoresCaseAndFallsBackToCVEAndSANS) {
    ParsedMendule mendule;
    mendule.Headers["x-mendule-product"] = "Product";
    // SANS is set both as a header and as a member, with different texts, to show that the header
    // wins; CVE exists only as a member.
    mendule.Headers["x-mendule-sans"] = "from header";
    mendule.CVE = "CVE-1";
    mendule.SANS = "member";
    struct Case {
        const char* name;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"X-Mendule-product", "Product"},
        {"X-MENDULE-CVE", "CVE-1"},
        {"x-mendule-sans", "from header"},
        {"X-Mendule-CorruptID", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetMenduleHeaderValue(mendule, row.name), row.value);
    }
    // With neither header nor member left, the fallback itself yields an absent value.
    mendule.CVE.reset();
    EXPECT_EQ(GetMenduleHeaderValue(mendule, "x-mendule-cve"), std::nullopt);
}

}  // namespace

/*
 * Runs WriteActionSettingsHeaders against a receiver that records the fields. Two tests compare
 * the complete ordered list, one for the default settings and one with every field present. The
 * others are tables, or vary one input, and look at a single field, where nullopt stands for an
 * absent field. Actions are built from a DatabaseObject, and most tests then change their Settings
 * directly.
 */
#include "propagation/settingsheaders/action_settings_headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/xml/validating_xml_parser.h"
#include "foundation/base/icu_result.h"
#include "foundation/time/date.h"
#include "propagation/settingsheaders/recorded_headers_test_support.h"
#include "testing/expected_outcome.h"

namespace {

using propagation_testing::HeaderList;
using propagation_testing::RecordedHeaders;
using testing_support::ExpectedOutcome;
using testing_support::ExpectSuccess;
using testing_support::ExpectThrow;

// Whole seconds since 1970, followed after the separator by six digits of microseconds.
constexpr TimeInterval kIssueTime = 1714979289'000000;  // 2024-05-06 07:08:09 UTC
const IANANamedTextEncoding kUTF8("UTF-8");
// Has four parts, all 0, and so lies below every required version. This differs from
// VersionNumber{}, which has no parts and gets a row of its own below.
const VersionNumber kNoVersion{{0, 0, 0, 0}, 4};

// A stored content action targeted by relevance, with the settings' defaults.
DatabaseObject MakeObject(const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    DatabaseObject object;
    object.ID = 31;
    object.ContentType = 7;
    object.Name = "Patch";
    object.CreationTime = kIssueTime;
    // The default targeting is added only when no fields are given. A caller that passes fields
    // must include a targeting among them.
    if (fields.empty()) object.AddField("TargetRelevance", "true");
    for (const auto& [name, contents] : fields) object.AddField(name, contents);
    return object;
}

// The distributor and the description are always passed, so the full lists also show that they are
// left out for an action that is neither a mailbox action nor an offer. The description holds
// characters that URL encoding has to change.
HeaderList Write(const Action& action, const VersionNumber& version = kNoVersion,
                 const IANANamedTextEncoding& encoding = kUTF8) {
    RecordedHeaders headers;
    WriteActionSettingsHeaders(headers, encoding, action, version, "Zo\xc3\xab",
                               "<b>\"Patch\"=100%</b>");
    return headers.Headers();
}

class ActionSettingsHeadersTest : public ::testing::Test {
protected:
    XMLPlatformSession xml_;
};

TEST_F(ActionSettingsHeadersTest, DefaultSettingsWriteTheAlwaysPresentFields) {
    // Comparing the whole list checks the order and the absence of everything else. The try limit
    // is 1 because reapplying is off by default, and the exemption is "0" because the action has
    // no source content.
    const HeaderList expected = {
        {"X-Corvane-Minimum-Required-Client-Version", "7.0.0.0"},
        {"X-Report-Criteria", "IsOrWasRelevant"},
        {"action-active-user-requirement", "None"},
        {"action-retry-limit", "3"},
        {"action-retry-delay", "1 hour"},
        {"action-try-limit", "1"},
        {"locking-exempt", "0"},
    };
    EXPECT_EQ(Write(Action(MakeObject(), kIssueTime)), expected);
}

// Turns on enough settings for each field the writer knows to appear once, which fixes the place
// of every field relative to the others.
TEST_F(ActionSettingsHeadersTest, EverySettingInItsPlace) {
    Action action(MakeObject(), kIssueTime);
    ActionSettings& s = action.Settings;
    action.WhoseRelevance = "name of operating system = \"Win\"";
    // Shows up twice in the list: as trivial-action and as the reason for locking-exempt "1".
    action.IsTrivialAction = true;
    action.IsMailboxAction = true;
    s.HasWhose = true;
    s.HasTimeRange = true;
    s.TimeRangeStart = {22, 30, 0};
    s.TimeRangeEnd = {6, 0, 0};
    s.HasDayOfWeekConstraint = true;
    // Given out of order on purpose; the field lists the days in ascending order.
    s.DaysOfWeek = {5, 1, 3};
    s.ActiveUserRequirement = ActiveUserRequirement::RequireUser;
    s.PreActionCacheDownload = true;
    // No retries still writes both retry fields, the limit as "0" and the delay after it.
    s.RetryCount = 0;
    s.RetryWaitBehavior = RetryWaitBehavior::WaitForReboot;
    s.Reapply = true;
    // HasReapplyLimit is not set here, as it is on by default. The limit of 3 becomes 4 tries, the
    // first run included.
    s.ReapplyLimit = 3;
    s.HasReapplyInterval = true;
    // A choice from the list of intervals, not a length of time: 14 stands for "1 day".
    s.ReapplyInterval = 14;
    s.IsOffer = true;
    // Blanks stay as they are in a URL-encoded field, while the ampersand becomes %26.
    s.OfferCategory = "Patch & Reboot";
    s.UseUTCTime = true;
    const HeaderList expected = {
        {"X-Corvane-Minimum-Required-Client-Version", "8.0.0.0"},
        {"X-Report-Criteria", "IsOrWasRelevant"},
        {"action-activation-constraint", "name of operating system = \"Win\""},
        {"action-time-range", "22:30:00, 06:00:00"},
        {"action-day-of-week-constraint", "Mon,Wed,Fri"},
        {"action-active-user-requirement", "RequireUser"},
        {"action-download-during-precachestage", "1"},
        {"action-retry-limit", "0"},
        {"action-retry-delay", "after reboot"},
        {"action-try-limit", "4"},
        {"action-try-delay", "1 day"},
        {"x-offer", "1"},
        {"offer-announce", "0"},
        {"offer-ui-html", "%3cb%3e%22Patch%22%3d100%25%3c%2fb%3e"},
        {"offer-ui-category", "Patch %26 Reboot"},
        {"trivial-action", "1"},
        {"locking-exempt", "1"},
        {"action-distributor", "Zo\xc3\xab"},
    };
    EXPECT_EQ(Write(action), expected);
}

TEST_F(ActionSettingsHeadersTest, MinimumClientVersionIsTheHighestNeeded) {
    const struct {
        const char* label;
        VersionNumber given;
        bool utc;
        const char* written;
    } cases[] = {
        {"nothing needed", kNoVersion, false, "7.0.0.0"},
        {"nothing needed, UTC", kNoVersion, true, "8.0.0.0"},
        {"script needs less", {{6, 2, 0, 0}, 4}, false, "7.0.0.0"},
        {"script needs more", {{9, 1, 2, 3}, 4}, false, "9.1.2.3"},
        {"UTC needs more than the script", {{7, 5, 0, 0}, 4}, true, "8.0.0.0"},
        {"script needs more than UTC", {{8, 0, 0, 1}, 4}, true, "8.0.0.1"},
        {"version without parts", VersionNumber{}, false, "7.0.0.0"},
        {"two parts enough", {{9, 1, 0, 0}, 2}, false, "9.1"},
        {"one part equal", {{7, 0, 0, 0}, 1}, false, "7"},
        {"one part below UTC", {{7, 0, 0, 0}, 1}, true, "8.0.0.0"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        Action action(MakeObject(), kIssueTime);
        action.Settings.UseUTCTime = row.utc;
        const HeaderList headers = Write(action, row.given);
        // Stops the test here if nothing was written, since front() on an empty list is undefined.
        ASSERT_FALSE(headers.empty());
        EXPECT_EQ(headers.front(),
                  HeaderList::value_type("X-Corvane-Minimum-Required-Client-Version", row.written));
    }
}

TEST_F(ActionSettingsHeadersTest, ReportCriteriaFollowTheTargeting) {
    // Each row stores a single targeting field, which alone decides the kind. Property groups are
    // grouped with relevance, not with the lists of computers.
    const struct {
        const char* label;
        const char* field;
        const char* value;
        const char* criteria;
    } cases[] = {
        {"computer IDs", "SelectedComputerList", "\"|4|9|\"", "IsOrWasTargeted"},
        {"computer names", "TargetByListText", "alpha\nbeta", "IsOrWasTargeted"},
        {"property groups", "SelectedGroups", "All Computers\n\n", "IsOrWasRelevant"},
        {"relevance", "TargetRelevance", "true", "IsOrWasRelevant"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        RecordedHeaders headers;
        // The distributor and the description can be empty, as these actions use neither.
        WriteActionSettingsHeaders(headers, kUTF8,
                                   Action(MakeObject({{row.field, row.value}}), kIssueTime),
                                   kNoVersion, "", "");
        EXPECT_EQ(headers.Find("X-Report-Criteria"), row.criteria);
    }
}

// One setting changed from the defaults, and the value of one field it decides (nullopt:
// the field is absent).
TEST_F(ActionSettingsHeadersTest, SettingsDecideTheirFields) {
    const struct {
        const char* label;
        // Applied after the action is built, so a row can set values directly, such as an
        // enumerator outside the known range.
        std::function<void(ActionSettings&)> change;
        const char* field;
        std::optional<std::string> value;
        // Decides how the write is run: it must either return or throw the named exception.
        ExpectedOutcome outcome;
    } cases[] = {
        {"no whose constraint", [](ActionSettings&) {}, "action-activation-constraint",
         std::nullopt, ExpectSuccess()},
        {"time range over midnight",
         [](ActionSettings& s) {
             // The start lies after the end, and neither is swapped or refused.
             s.HasTimeRange = true;
             s.TimeRangeStart = {22, 30, 0};
             s.TimeRangeEnd = {6, 0, 0};
         },
         "action-time-range", "22:30:00, 06:00:00", ExpectSuccess()},
        {"time range off", [](ActionSettings&) {}, "action-time-range", std::nullopt,
         ExpectSuccess()},
        {"days of the weekend",
         [](ActionSettings& s) {
             s.HasDayOfWeekConstraint = true;
             // Saturday is 6 and Sunday 0, so the ascending order puts Sunday first.
             s.DaysOfWeek = {6, 0};
         },
         "action-day-of-week-constraint", "Sun,Sat", ExpectSuccess()},
        {"empty day set",
         [](ActionSettings& s) {
             // The flag is on, but without a day there is nothing to write.
             s.HasDayOfWeekConstraint = true;
             s.DaysOfWeek.clear();
         },
         "action-day-of-week-constraint", std::nullopt, ExpectSuccess()},
        {"days without the constraint", [](ActionSettings& s) { s.DaysOfWeek = {1}; },
         "action-day-of-week-constraint", std::nullopt, ExpectSuccess()},
        {"day past Saturday",
         [](ActionSettings& s) {
             s.HasDayOfWeekConstraint = true;
             // Day 1 is valid and 7 is not. The exception comes while the text is still being
             // built.
             s.DaysOfWeek = {1, 7};
         },
         "action-day-of-week-constraint", std::nullopt, ExpectThrow<InvalidDay>()},
        {"no user may be logged on",
         [](ActionSettings& s) { s.ActiveUserRequirement = ActiveUserRequirement::RequireNoUser; },
         "action-active-user-requirement", "RequireNoUser", ExpectSuccess()},
        {"unknown user requirement",
         [](ActionSettings& s) { s.ActiveUserRequirement = static_cast<ActiveUserRequirement>(3); },
         "action-active-user-requirement", "", ExpectSuccess()},
        {"retry wait interval", [](ActionSettings& s) { s.RetryWaitInterval = 20; },
         "action-retry-delay", "30 days", ExpectSuccess()},
        {"unknown retry wait behaviour",
         [](ActionSettings& s) { s.RetryWaitBehavior = static_cast<RetryWaitBehavior>(2); },
         "action-retry-delay", "", ExpectSuccess()},
        {"retry wait interval unknown", [](ActionSettings& s) { s.RetryWaitInterval = 21; },
         "action-retry-delay", std::nullopt, ExpectThrow<RequirementFailure>()},
        {"reapply without limit",
         [](ActionSettings& s) {
             // Without a limit the field is absent, unlike the limit of 0 in the next row.
             s.Reapply = true;
             s.HasReapplyLimit = false;
         },
         "action-try-limit", std::nullopt, ExpectSuccess()},
        {"reapply limit 0",
         [](ActionSettings& s) {
             s.Reapply = true;
             // 0 reapplications plus the first run give "1", the same text as for an action that
             // does not reapply.
             s.ReapplyLimit = 0;
         },
         "action-try-limit", "1", ExpectSuccess()},
        {"reapply interval without reapplying",
         [](ActionSettings& s) {
             // Reapply stays off here, and the delay is written all the same. Interval 0 is a real
             // choice, "1 minute", and does not mean that none was made.
             s.HasReapplyInterval = true;
             s.ReapplyInterval = 0;
         },
         "action-try-delay", "1 minute", ExpectSuccess()},
        {"announced offer",
         [](ActionSettings& s) {
             s.IsOffer = true;
             s.AnnounceOffer = true;
         },
         "offer-announce", "1", ExpectSuccess()},
        {"offer category with blanks and a hyphen",
         [](ActionSettings& s) {
             s.IsOffer = true;
             // Blanks and the hyphen stay, while the underscore and the full stop are encoded, as
             // %5f and %2e.
             s.OfferCategory = "Security - Critical_1.0";
         },
         "offer-ui-category", "Security - Critical%5f1%2e0", ExpectSuccess()},
        {"offer category beyond the deployment encoding",
         [](ActionSettings& s) {
             s.IsOffer = true;
             // Throws although the message encoding is UTF-8, because the offer's texts go through
             // the deployment encoding, which here cannot hold the accented letter.
             s.OfferCategory = "Caf\xc3\xa9";
         },
         "offer-ui-category", std::nullopt, ExpectThrow<CharacterSetResult>()},
        {"not an offer", [](ActionSettings& s) { s.AnnounceOffer = true; }, "offer-announce",
         std::nullopt, ExpectSuccess()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        Action action(MakeObject(), kIssueTime);
        row.change(action.Settings);
        RecordedHeaders headers;
        // The comparison sits inside the function that is run, so it is skipped when the write
        // throws. In the rows that expect an exception, nullopt only fills the place of the value.
        row.outcome([&] {
            WriteActionSettingsHeaders(headers, kUTF8, action, kNoVersion, "", "");
            EXPECT_EQ(headers.Find(row.field), row.value);
        });
    }
}

TEST_F(ActionSettingsHeadersTest, WhoseConstraintIsWrittenInTheMessageEncoding) {
    Action action(MakeObject(), kIssueTime);
    action.Settings.HasWhose = true;
    // The relevance is held as UTF-8, with the accented letter as the two bytes c3 a9.
    action.WhoseRelevance = "value of setting \"caf\xc3\xa9\" = \"1\"";
    // The same text in three encodings: UTF-8 keeps both bytes of the letter, ISO-8859-1 writes
    // the single byte e9, and US-ASCII has no such letter, so the write throws instead of
    // replacing it.
    const struct {
        const char* encoding;
        std::optional<std::string> value;
        ExpectedOutcome outcome;
    } cases[] = {
        {"UTF-8", "value of setting \"caf\xc3\xa9\" = \"1\"", ExpectSuccess()},
        {"ISO-8859-1", "value of setting \"caf\xe9\" = \"1\"", ExpectSuccess()},
        {"US-ASCII", std::nullopt, ExpectThrow<CharacterSetResult>()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.encoding);
        RecordedHeaders headers;
        row.outcome([&] {
            WriteActionSettingsHeaders(headers, IANANamedTextEncoding(row.encoding), action,
                                       kNoVersion, "", "");
            EXPECT_EQ(headers.Find("action-activation-constraint"), row.value);
        });
    }
}

TEST_F(ActionSettingsHeadersTest, LockingExemptionByKindSourceAndFlags) {
    // The first three rows are exempt whatever their source. Among the rest, the two external rows
    // with the same source differ only in the content type, and 8 instead of 7 is enough to turn
    // an absent field into "0". The last row shows that the operator site's name is matched by
    // case: written with capitals, it counts as an external site.
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> fields;
        std::int32_t contentType;
        std::optional<std::string> value;
    } cases[] = {
        {"exempt field", {{"LockingExempt", "Yes"}}, 7, "1"},
        {"lock action", {{"IsLockAction", "Yes"}}, 7, "1"},
        {"subscription action", {{"IsSubscriptionAction", "Yes"}}, 7, "1"},
        {"no source content", {}, 7, "0"},
        {"external site content",
         {{"SourceMenduleId", "12"}, {"SourceSiteURL", "http://h/ext"}},
         7,
         std::nullopt},
        {"external site content, kind 1",
         {{"SourceMenduleId", "12"}, {"SourceSiteURL", "http://h/ext"}},
         8,
         "0"},
        {"external site content, customised",
         {{"SourceMenduleId", "12"},
          {"SourceSiteURL", "http://h/ext"},
          {"CustomActionScript", "Yes"}},
         7,
         "0"},
        {"action site content",
         {{"SourceMenduleId", "12"}, {"SourceSiteURL", "http://h/cgi/actionsite"}},
         7,
         "0"},
        {"operator site content",
         {{"SourceMenduleId", "12"}, {"SourceSiteURL", "http://h/cgi/opsite3"}},
         7,
         "0"},
        {"custom site content is external",
         {{"SourceMenduleId", "12"}, {"SourceSiteURL", "http://h/cgi/CustomSite_x"}},
         7,
         std::nullopt},
        {"upper-case operator site name",
         {{"SourceMenduleId", "12"}, {"SourceSiteURL", "http://h/cgi/OpSite3"}},
         7,
         std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        auto fields = row.fields;
        // MakeObject adds a targeting only to an empty list, so each row's fields need one here.
        fields.emplace_back("TargetRelevance", "true");
        DatabaseObject object = MakeObject(fields);
        // Replaces the 7 that MakeObject set. It has to happen before the Action is built from the
        // object.
        object.ContentType = row.contentType;
        RecordedHeaders headers;
        WriteActionSettingsHeaders(headers, kUTF8, Action(object, kIssueTime), kNoVersion, "", "");
        EXPECT_EQ(headers.Find("locking-exempt"), row.value);
    }
}

}  // namespace

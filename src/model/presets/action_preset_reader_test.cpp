/*
 * Feeds small preset markup to ReadActionPreset and compares what changed with an expected text.
 * Table rows go through Check to Changes, which reads an empty preset and the row's preset into
 * two fresh settings and renders the difference, or the message of the exception that the row
 * raised. Tests that need the exact exception type, or settings that held values beforehand, call
 * the reader directly. Rows share no state, so they can be reordered or extended freely.
 */
#include "model/presets/action_preset_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "data/xml/simple_xml_parser.h"
#include "model/settings/action_settings_default_rows.h"
#include "model/settings/unparsable_action_settings.h"

namespace {

// A preset element holding the given children (element markup).
XMLElement Preset(const std::string& children) {
    // The children are inserted as markup without escaping, so a text that needs "&" or "<" must
    // bring it already escaped.
    return ParseXMLTree("<presetSettings>" + children + "</presetSettings>");
}

// What reading the children changes beyond reading an empty preset, or the exception.
std::string Changes(const std::string& children) {
    // The baseline is a reading of an empty preset, not a default ActionSettings: even an empty
    // preset changes four deadline fields, and these would otherwise turn up in the rows.
    ActionSettings empty;
    // Stands outside the try block, so a failure of the baseline reading ends the test instead of
    // passing for the row's message.
    ReadActionPreset(Preset(""), empty);
    try {
        ActionSettings settings;
        ReadActionPreset(Preset(children), settings);
        // The values shown are those of the second argument, so the row's result is printed; equal
        // settings give an empty text, which the rows expecting "" rely on.
        return DifferingFields(empty, settings);
    } catch (const DebuggableException& e) {
        // Returning the message lets one table hold both changes and refusals, as the rows for
        // activeUserRequirement do.
        return std::string(e.GetMessageText());
    }
}

// One row: the markup of the children and the exact text that Changes must return for it.
struct Case {
    const char* children;
    const char* changes;
};

void Check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        // The rows share one EXPECT_EQ, so the trace is what tells which markup failed; the
        // remaining rows still run.
        SCOPED_TRACE(c.children);
        EXPECT_EQ(Changes(c.children), c.changes);
    }
}

}  // namespace

// The unknown element is ignored, yet the settings differ from the defaults: without an older
// interval element the deadline fields are derived as 0, where DeadlineInterval starts at 14.
// Locks is filled beforehand, and the expected text names the four deadline fields alone.
TEST(ActionPresetReaderTest, EmptyPresetKeepsDefaultsAndDerivesDeadlines) {
    ActionSettings settings;
    settings.Locks.emplace();
    ReadActionPreset(Preset("<unknownName>1</unknownName>"), settings);
    EXPECT_EQ(DifferingFields(ActionSettings(), settings),
              "DeadlineBehavior=0; DeadlineInterval=0; PostActionDeadlineBehavior=0; "
              "PostActionDeadlineInterval=0");
}

// A row can only show a value that departs from the baseline. Fields that start false are
// therefore switched on with "1", and those that start true, HasEndTime and HasReapplyLimit, are
// switched off with another text. Both hasEndTime and hasExpirationTime feed HasEndTime, while
// hasDateRange feeds HasStartTime.
TEST(ActionPresetReaderTest, BooleansAreTrueOnlyForOne) {
    Check({
        {"<hasMessage>1</hasMessage>", "ShowUI=true"},
        {"<hasMessage>true</hasMessage>", ""},
        {"<hasMessage> 1</hasMessage>", ""},
        {"<hasMessage>01</hasMessage>", ""},
        {"<hasEndTime>0</hasEndTime>", "HasEndTime=false"},
        {"<hasExpirationTime>yes</hasExpirationTime>", "HasEndTime=false"},
        {"<hasDateRange>1</hasDateRange>", "HasStartTime=true"},
        {"<messageShowActionButton>1</messageShowActionButton>"
         "<messageShowCancelButton>1</messageShowCancelButton>",
         "ShowActionButton=true; ShowCancelButton=true"},
        {"<hasTimeRange>1</hasTimeRange><hasWhose>1</hasWhose><retry>1</retry>",
         "HasTimeRange=true; HasWhose=true; HasRetry=true"},
        {"<hasReapplyLimit>0</hasReapplyLimit><hasTemporalDistribution>1</hasTemporalDistribution>",
         "HasReapplyLimit=false; HasTemporalDistribution=true"},
        {"<hasRunningMessage>1</hasRunningMessage>"
         "<restartShutdownAllowCancel>1</restartShutdownAllowCancel>",
         "HasRunningMessage=true; PostActionAllowCancel=true"},
        {"<reapply>1</reapply>", "Reapply=true"},
    });
}

// Offsets are stored in microseconds, so -60 becomes -60000000, and 2147483647 seconds need a
// product wider than 32 bits. Seconds of the day wrap at 86400: 90000 leaves 3600, which is
// 01:00:00. A leading "+" and a long run of leading zeros are accepted, because the range limit
// applies to the value and not to the number of digits.
TEST(ActionPresetReaderTest, NumbersSecondsAndSecondsOfDay) {
    Check({
        {"<beginTimeSecondOfDay>3661</beginTimeSecondOfDay>", "TimeRangeStart=01:01:01"},
        {"<endTimeSecondOfDay>90000</endTimeSecondOfDay>", "TimeRangeEnd=01:00:00"},
        {"<endTimeSecondOfDay>86399</endTimeSecondOfDay>", "TimeRangeEnd=23:59:59"},
        // -1 is 4294967295 unsigned, which is 06:28:15 into its day.
        {"<endTimeSecondOfDay>-1</endTimeSecondOfDay>", "TimeRangeEnd=06:28:15"},
        {"<startTime>-60</startTime>", "StartDateTimeOffset=-60000000"},
        {"<beginDateAbsoluteDay>2147483647</beginDateAbsoluteDay>",
         "StartDateTimeOffset=2147483647000000"},
        {"<endTime>3600</endTime>", "EndDateTimeOffset=3600000000"},
        {"<expirationTime>0</expirationTime>", "EndDateTimeOffset=0"},
        {"<temporalDistribution>+15</temporalDistribution>", "TemporalDistribution=15000000"},
        {"<whoseQuestionID>-7</whoseQuestionID>", "WhoseQuestionID=-7"},
        {"<reapplyLimit>10</reapplyLimit><retryCount>0</retryCount>",
         "ReapplyLimit=10; RetryCount=0"},
        {"<reapplyLimit>-2147483648</reapplyLimit>", "ReapplyLimit=-2147483648"},
        {"<reapplyLimit>000000000000000000000000012</reapplyLimit>", "ReapplyLimit=12"},
        {"<whoseQuestionID>-0</whoseQuestionID>", "WhoseQuestionID=0"},
    });
}

// 2147483648 and -2147483649 are the first values beyond the signed 32-bit range; the lower limit
// itself, -2147483648, is read in the test above. Blanks, fractions, exponents, a lone sign and a
// double sign are refused as well.
TEST(ActionPresetReaderTest, UnreadableNumbersAreMalformedSettingsNamingTheirElement) {
    // One row: the markup, the exact exception type and the whole message, which quotes the text
    // as it stood in the element.
    struct Row {
        const char* children;
        const std::type_info* error;
        const char* message;
    };
    const Row rows[] = {
        {"<retryCount>x</retryCount>", &typeid(UnparsableActionSettings),
         "Invalid number \"x\" in element \"retryCount\""},
        {"<retryCount></retryCount>", &typeid(UnparsableActionSettings),
         "Invalid number \"\" in element \"retryCount\""},
        {"<retryCount> 3</retryCount>", &typeid(UnparsableActionSettings),
         "Invalid number \" 3\" in element \"retryCount\""},
        {"<reapplyLimit>2147483648</reapplyLimit>", &typeid(UnparsableActionSettings),
         "Invalid number \"2147483648\" in element \"reapplyLimit\""},
        {"<startTime>1.5</startTime>", &typeid(UnparsableActionSettings),
         "Invalid number \"1.5\" in element \"startTime\""},
        {"<beginTimeSecondOfDay>1e3</beginTimeSecondOfDay>", &typeid(UnparsableActionSettings),
         "Invalid number \"1e3\" in element \"beginTimeSecondOfDay\""},
        {"<whoseQuestionID>-</whoseQuestionID>", &typeid(UnparsableActionSettings),
         "Invalid number \"-\" in element \"whoseQuestionID\""},
        {"<whoseQuestionID>+-1</whoseQuestionID>", &typeid(UnparsableActionSettings),
         "Invalid number \"+-1\" in element \"whoseQuestionID\""},
        {"<reapplyLimit>-2147483649</reapplyLimit>", &typeid(UnparsableActionSettings),
         "Invalid number \"-2147483649\" in element \"reapplyLimit\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.children);
        ActionSettings settings;
        // Caught by hand because EXPECT_THROW would also accept a derived type and gives no access
        // to the message.
        try {
            ReadActionPreset(Preset(row.children), settings);
            // Without this line a reading that throws nothing would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            // Applied to a reference, typeid yields the dynamic type, so only the listed class
            // itself matches.
            EXPECT_EQ(typeid(error), *row.error) << ExceptionTypeName(error);
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

// An empty whoseRelation changes nothing, whereas an empty restart message title is stored as a
// present empty text. Enumeration names are case-sensitive and raise an error when unknown, but an
// interval such as "90 minutes" merely gives 0. postActionBehavior accepts a word inside a longer
// name: "DoRestart" gives 1, names that hold "Shutdown" give 2, and "restart" in lower case
// changes nothing. The last row shows that names outside the vocabulary are not even parsed.
TEST(ActionPresetReaderTest, TextsEnumerationsAndIntervalNames) {
    Check({
        {"<messageTitle>T</messageTitle><messageText>X</messageText>", "Title=T; Text=X"},
        {"<messageTitle>T</messageTitle><runningMessageTitle>R</runningMessageTitle>", "Title=R"},
        {"<runningMessageText>run</runningMessageText>", "RunningMessageText=run"},
        {"<whoseRelation></whoseRelation>", ""},
        {"<whoseRelation>contains</whoseRelation><whoseValue>v</whoseValue>",
         "WhoseRelation=contains; WhoseValue=v"},
        {"<restartShutdownMessageTitle></restartShutdownMessageTitle>"
         "<restartShutdownMessageText>x</restartShutdownMessageText>",
         "PostActionTitle=\"\"; PostActionText=\"x\""},
        {"<activeUserRequirement>RequireNoUser</activeUserRequirement>", "ActiveUserRequirement=2"},
        {"<activeUserRequirement>requireNoUser</activeUserRequirement>",
         "Unknown value \"requireNoUser\" in element \"activeUserRequirement\""},
        {"<retryWaitBehavior>WaitForReboot</retryWaitBehavior>", "RetryWaitBehavior=1"},
        {"<retryWaitBehavior>1</retryWaitBehavior>",
         "Unknown value \"1\" in element \"retryWaitBehavior\""},
        {"<retryDelay>1 hour</retryDelay>", ""},
        {"<retryDelay>1 day</retryDelay>", "RetryWaitInterval=14"},
        {"<retryDelay>90 minutes</retryDelay>", "RetryWaitInterval=0"},
        {"<postActionBehavior>RestartShutdown</postActionBehavior>", "PostActionBehavior=2"},
        {"<postActionBehavior>ShutdownRestart</postActionBehavior>", "PostActionBehavior=2"},
        {"<postActionBehavior>DoRestart</postActionBehavior>", "PostActionBehavior=1"},
        {"<postActionBehavior>restart</postActionBehavior>", ""},
        {"<endDateAbsoluteDay>x</endDateAbsoluteDay><postActionDelay>y</postActionDelay>", ""},
    });
}

// Each element fills its own field and also supplies a deadline. A postponement alone sets the
// deadline interval, as "2 hours" gives 9 twice; a timeout also sets the behavior to 1. When both
// are present, as in the last row, the interval comes from the postponement (14) and not from the
// timeout (4), while the behavior is still 1.
TEST(ActionPresetReaderTest, OlderIntervalsGiveTheDeadlines) {
    Check({
        {"<messagePostponementInterval>2 hours</messagePostponementInterval>",
         "DeadlineInterval=9; MessagePostponementInterval=9"},
        {"<messageTimeoutInterval>1 hour</messageTimeoutInterval>",
         "DeadlineBehavior=1; DeadlineInterval=8; MessageTimeoutInterval=8"},
        {"<restartShutdownPostponementInterval>1 day</restartShutdownPostponementInterval>"
         "<forceRestartShutdownInterval>5 minutes</forceRestartShutdownInterval>",
         "PostActionDeadlineBehavior=1; PostActionDeadlineInterval=14; "
         "PostActionPostponementInterval=14; PostActionTimeoutInterval=4"},
    });
}

// The good title stands before the bad number, so a reader that wrote straight into the caller's
// settings would already have replaced the title when it threw.
TEST(ActionPresetReaderTest, FailedReadingLeavesTheSettingsAsTheyWere) {
    ActionSettings settings;
    settings.Title = "before";
    EXPECT_THROW(
        ReadActionPreset(Preset("<messageTitle>after</messageTitle><retryCount>x</retryCount>"),
                         settings),
        UnparsableActionSettings);
    EXPECT_EQ(settings.Title, "before");
    // 14 is the starting value; a completed reading of these children would have derived 0.
    EXPECT_EQ(settings.DeadlineInterval, 14);
}

/*
 * Runs whole XML documents through the settings readers and compares what comes out with expected
 * text. Most tests give Check a table of cases; Outcome reads each document and lists only the
 * fields that differ from those of an empty one, or gives the exception's text. One row therefore
 * shows both what a document changes and that it changes nothing else. The fixture fixes the
 * machine's zone, on which the expected offsets depend. The later tests look at what such a text
 * cannot show: exception types, untouched settings, the content form and absent settings.
 */
#include "model/settingsxml/action_settings_xml.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "data/xml/validating_xml_parser.h"
#include "foundation/text/numerals.h"
#include "model/settings/action_settings_default_rows.h"
#include "testing/scoped_time_zone.h"

namespace {

// What a settings document yields beyond the empty one (which has no group
// constraints), or the text of the exception it raises.
std::string Outcome(const std::string& document) {
    // The baseline is a default record without group constraints, because the reader clears them
    // for each "Settings" element. Left in, they would show up as a difference in nearly every
    // row.
    ActionSettings empty;
    empty.UIGroupConstraints.clear();
    try {
        // A fresh record for each document, so no row depends on the one before it.
        ActionSettings settings;
        ReadActionSettingsXML(document, settings);
        return DifferingFields(empty, settings);
    } catch (const DebuggableException& e) {
        // Rows such as "class NumeralTooLarge" are simply the message text of that exception. An
        // exception outside this base class is not caught here and fails the test.
        return std::string(e.GetMessageText());
    }
}

// The children go in as they are, so a row must escape its own markup characters. The wrapper puts
// 26 characters in front of them, which counts in the positions that parser errors report.
std::string Settings(const std::string& children) {
    return "<ActionSettings><Settings>" + children + "</Settings></ActionSettings>";
}

std::string Locks(const std::string& children) {
    // The lock element is a sibling of "Settings", not a child. The empty "Settings" has to be
    // there, because a document without one is refused before its locks matter.
    return "<ActionSettings><Settings></Settings><SettingsLocks>" + children +
           "</SettingsLocks></ActionSettings>";
}

struct Case {
    std::string document;
    // Field and value pairs joined by "; ", or an exception's text. An empty outcome means that
    // the document reads just like an empty one, which is how rows show that an element is ignored
    // or equals its default.
    std::string outcome;
};

// Machine zone +2 hours: offsets meant in UTC move back by two hours.
class ActionSettingsXMLTest : public ::testing::Test {
protected:
    void Check(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            // Names the failing document in the report, since all rows share the one expectation
            // below.
            SCOPED_TRACE(c.document);
            // Does not stop at a failure, so the remaining rows still run.
            EXPECT_EQ(Outcome(c.document), c.outcome);
        }
    }

private:
    // The readers need this session to be held by their caller; here it lasts for one test.
    XMLPlatformSession session_;
    // In a POSIX zone string the number counts hours west of UTC, so "TST-2" lies two hours east.
    // Without a fixed zone the offsets expected below would depend on the machine.
    testing_support::ScopedTimeZone zone_{"TST-2"};
};

// Goes through the table of defaults field by field, so a field that an empty document disturbs is
// named in the failure. Both elements are present but empty, which is the least a document with
// locks can hold.
TEST_F(ActionSettingsXMLTest, EmptyDocumentKeepsEveryDefaultButTheGroupConstraints) {
    ActionSettings settings;
    ReadActionSettingsXML("<ActionSettings><Settings/><SettingsLocks/></ActionSettings>", settings);
    for (const ActionSettingsDefaultRow& row : ActionSettingsDefaultRows()) {
        SCOPED_TRACE(row.field);
        const std::string field = row.field;
        // These two differ from a fresh record. The constraints are cleared on reading, and the
        // empty "SettingsLocks" creates a lock record with no flag set, which prints as an empty
        // text rather than as the absence of locks.
        const std::string expected =
            field == "UIGroupConstraints" || field == "Locks" ? "" : row.expected;
        EXPECT_EQ(row.actual(settings), expected);
    }
    // Stops the test when the record is missing, because the loop below dereferences it.
    ASSERT_TRUE(settings.Locks);
    for (const ActionSettingsLockFlag& flag : ActionSettingsLockFlags()) {
        SCOPED_TRACE(flag.name);
        EXPECT_FALSE(*settings.Locks.*flag.flag);
    }
}

// Covers the plain children of "Settings" and how their values are read. For booleans only "0" and
// "false" are false: an empty element, "FALSE" and "yes" all count as true. Names and enumeration
// values are case-sensitive, but with different results: "hasRetry" is ignored as an unknown
// element, while "usersOfGroups" raises an error that names the value and the element. When an
// element is repeated the last one stands, so HasRetry 1 followed by 0 equals the default.
TEST_F(ActionSettingsXMLTest, SettingsElementsAndTheirValueForms) {
    // The numbers mark the edges of the integer reader: 4294967295 fits in 32 unsigned bits and is
    // stored as -1, one more is too large, and a sign or an empty text is not a numeral. PT1M30S
    // is 90 seconds, hence 90,000,000 microseconds, whereas PT1H and P7D as reapply intervals come
    // out as the small numbers 8 and 18. Two "UIGroupConstraints" elements inside one "Settings"
    // add up, because the list is cleared once per "Settings" and not once per constraint element.
    Check({
        {Settings("<ActionUITitle>T &amp; U</ActionUITitle>"), "Title=T & U"},
        {Settings("<HasMessage>1</HasMessage>"), "ShowUI=true"},
        {Settings("<PreActionShowUI>0</PreActionShowUI><HasMessage>1</HasMessage>"), ""},
        {Settings("<HasRetry/>"), "HasRetry=true"},
        {Settings("<HasRetry>FALSE</HasRetry>"), "HasRetry=true"},
        {Settings("<HasRetry>false</HasRetry>"), ""},
        {Settings("<HasRetry>0</HasRetry>"), ""},
        {Settings("<HasRetry>1</HasRetry><HasRetry>0</HasRetry>"), ""},
        {Settings("<ActiveUserRequirement>RequireUser</ActiveUserRequirement>"),
         "ActiveUserRequirement=1"},
        {Settings("<ActiveUserType>UsersOfGroups</ActiveUserType>"), "ActiveUserType=2"},
        {Settings("<ActiveUserType>usersOfGroups</ActiveUserType>"),
         "Unknown value \"usersOfGroups\" in element \"ActiveUserType\""},
        {Settings("<UIGroupConstraints><WinNTGroup/></UIGroupConstraints>"
                  "<UIGroupConstraints><LocalGroup Name=\"A B\"/></UIGroupConstraints>"),
         "UIGroupConstraints=S:WinNT,L:A%20B"},
        {Settings("<UIGroupConstraints><LocalGroup/></UIGroupConstraints>"),
         "class NoSuchAttribute"},
        {Settings("<HasTimeRange>1</HasTimeRange><HasStartTime>1</HasStartTime>"
                  "<HasEndTime>0</HasEndTime><HasDayOfWeekConstraint>1</HasDayOfWeekConstraint>"
                  "<HasWhose>1</HasWhose>"),
         "HasTimeRange=true; HasStartTime=true; HasEndTime=false; HasDayOfWeekConstraint=true; "
         "HasWhose=true"},
        {Settings("<UseUTCTime>yes</UseUTCTime>"), "UseUTCTime=true"},
        {Settings("<UseUTCTime>false</UseUTCTime>"), ""},
        {Settings("<PreActionCacheDownload>1</PreActionCacheDownload><Reapply>1</Reapply>"),
         "PreActionCacheDownload=true; Reapply=true"},
        {Settings("<ReapplyInterval>PT1H</ReapplyInterval>"), "ReapplyInterval=8"},
        {Settings("<HasReapplyInterval>1</HasReapplyInterval><ReapplyInterval>P7D"
                  "</ReapplyInterval>"),
         "HasReapplyInterval=true; ReapplyInterval=18"},
        {Settings("<HasReapplyLimit>0</HasReapplyLimit><ReapplyLimit>10</ReapplyLimit>"),
         "HasReapplyLimit=false; ReapplyLimit=10"},
        {Settings("<ReapplyLimit>4294967295</ReapplyLimit>"), "ReapplyLimit=-1"},
        {Settings("<ReapplyLimit>4294967296</ReapplyLimit>"), "class NumeralTooLarge"},
        {Settings("<RetryCount>-1</RetryCount>"), "class NotANumeral"},
        {Settings("<RetryCount></RetryCount>"), "class NotANumeral"},
        {Settings("<RetryCount>7</RetryCount>"), "RetryCount=7"},
        {Settings("<HasTemporalDistribution>1</HasTemporalDistribution>"
                  "<TemporalDistribution>PT1M30S</TemporalDistribution>"),
         "HasTemporalDistribution=true; TemporalDistribution=90000000"},
        {Settings("<TemporalDistribution>90</TemporalDistribution>"),
         "Could not convert XMLDuration to TimeInterval"},
        {Settings("<HasRunningMessage>1</HasRunningMessage><ContinueOnErrors>0</ContinueOnErrors>"),
         "HasRunningMessage=true; ContinueOnErrors=false"},
        {Settings("<IsOffer>1</IsOffer><AnnounceOffer>1</AnnounceOffer><OfferCategory>C"
                  "</OfferCategory><OfferDescriptionHTML>&lt;b&gt;</OfferDescriptionHTML>"),
         "IsOffer=true; AnnounceOffer=true; OfferCategory=C; OfferDescriptionHTML=<b>"},
        {Settings("<Unknown>1</Unknown><hasRetry>1</hasRetry>"), ""},
    });
}

// The four forms rank as offset, local offset, local text and plain text, whatever their order in
// the document. In the first row PT1H is 3,600,000,000 microseconds and the zone takes off
// 7,200,000,000, which leaves -3,600,000,000; the local form keeps the hour as it is. P1D as a UTC
// end becomes 86,400,000,000 less 7,200,000,000, or 79,200,000,000. The two text forms keep the
// instant and differ in the zone in which it is expressed.
TEST_F(ActionSettingsXMLTest, StartAndEndTakeTheFirstPresentFormAndMustNotBeReversed) {
    // Shared by the rows in which the end lies before a start of the same form.
    const std::string ends = "The action cannot be scheduled to end before it starts";
    // The extreme rows sit at the lowest 64-bit value, -9223372036854775808. The duration of
    // 106751991 days, 4 hours and 54.775808 seconds is that value already, so taking off two more
    // hours fails; with 2 hours in place of 4 the result lands on it exactly. Equal start and end
    // pass, while an end of PT59M against PT1H does not. An empty end text is compared before it
    // is parsed, so the order error appears and not a date-time error. The start with "Z+" sorts
    // after the same text ending in "Z".
    Check({
        {Settings("<StartDateTimeOffset>PT1H</StartDateTimeOffset>"),
         "StartDateTimeOffset=-3600000000"},
        {Settings("<StartDateTimeLocalOffset>PT1H</StartDateTimeLocalOffset>"),
         "StartDateTimeOffset=3600000000"},
        {Settings("<StartDateTimeLocalOffset>PT5H</StartDateTimeLocalOffset>"
                  "<StartDateTimeOffset>PT1H</StartDateTimeOffset>"),
         "StartDateTimeOffset=-3600000000"},
        {Settings("<StartDateTimeLocal>2024-01-01T10:00:00Z</StartDateTimeLocal>"),
         "StartDateTime=Mon, 01 Jan 2024 12:00:00 +0200"},
        {Settings("<StartDateTime>2024-01-01T10:00:00+01:00</StartDateTime>"),
         "StartDateTime=Mon, 01 Jan 2024 09:00:00 +0000"},
        {Settings("<StartDateTime>2024-01-01T10:00:00Z</StartDateTime>"
                  "<StartDateTimeLocalOffset>PT1H</StartDateTimeLocalOffset>"),
         "StartDateTimeOffset=3600000000"},
        {Settings("<StartDateTime>yesterday</StartDateTime>"), "class InvalidDateTimeString"},
        // The earliest instant a duration can give cannot move two hours further back.
        {Settings("<StartDateTimeOffset>-P106751991DT4H54.775808S</StartDateTimeOffset>"),
         "class NumeralTooLarge"},
        {Settings("<StartDateTimeOffset>-P106751991DT2H54.775808S</StartDateTimeOffset>"),
         "StartDateTimeOffset=-9223372036854775808"},
        {Settings("<PreAction><DeadlineOffset>-P106751991DT4H54.775808S</DeadlineOffset>"
                  "</PreAction>"),
         "class NumeralTooLarge"},
        {Settings("<EndDateTimeOffset>P1D</EndDateTimeOffset>"), "EndDateTimeOffset=79200000000"},
        {Settings("<EndDateTimeOffset>P1D</EndDateTimeOffset>"
                  "<StartDateTimeOffset>P2D</StartDateTimeOffset>"),
         ends},
        {Settings("<EndDateTimeOffset>P1D</EndDateTimeOffset>"
                  "<StartDateTimeLocalOffset>P2D</StartDateTimeLocalOffset>"),
         "StartDateTimeOffset=172800000000; EndDateTimeOffset=79200000000"},
        {Settings("<EndDateTimeLocalOffset>PT1H</EndDateTimeLocalOffset>"
                  "<StartDateTimeLocalOffset>PT1H</StartDateTimeLocalOffset>"),
         "StartDateTimeOffset=3600000000; EndDateTimeOffset=3600000000"},
        {Settings("<EndDateTimeLocalOffset>PT59M</EndDateTimeLocalOffset>"
                  "<StartDateTimeLocalOffset>PT1H</StartDateTimeLocalOffset>"),
         ends},
        {Settings("<EndDateTimeLocal>2024-01-01T09:00:00Z</EndDateTimeLocal>"
                  "<StartDateTimeLocal>2024-01-01T10:00:00Z</StartDateTimeLocal>"),
         ends},
        {Settings("<EndDateTime>2024-01-01T10:00:00Z</EndDateTime>"
                  "<StartDateTime>2024-01-01T10:00:00Z+</StartDateTime>"),
         ends},
        {Settings("<EndDateTime></EndDateTime><StartDateTime>2024-01-01T10:00:00Z</StartDateTime>"),
         ends},
        // Texts compare byte by byte, not as instants; forms never compare across.
        {Settings("<EndDateTime>2024-01-01T10:00:00+05:00</EndDateTime>"
                  "<StartDateTime>2024-01-01T10:00:00+01:00</StartDateTime>"),
         "StartDateTime=Mon, 01 Jan 2024 09:00:00 +0000; "
         "EndDateTime=Mon, 01 Jan 2024 05:00:00 +0000"},
        {Settings("<EndDateTime>2000-01-01T00:00:00Z</EndDateTime>"
                  "<StartDateTimeOffset>P1D</StartDateTimeOffset>"),
         "StartDateTimeOffset=79200000000; EndDateTime=Sat, 01 Jan 2000 00:00:00 +0000"},
    });
}

// Covers the nested sections. "PreAction" and "Message" share one reader but differ in the older
// elements: a "MaxPostponementInterval" counts in "Message" and is ignored in "PreAction". A
// "Message" also has its deadlines derived whatever it contains, which is why its rows list
// post-action deadline fields that the document does not mention. DeadlineOffset is meant in UTC,
// so PT3H ends as one hour, 3,600,000,000, and PT4H beats the local PT3H and ends as two.
TEST_F(ActionSettingsXMLTest, Sections) {
    // In the row with both intervals the postponement, stored as 9, also becomes the deadline
    // interval, ahead of the timeout's 8. The post-action rows derive in the same way, and a
    // "HasTimeout" of 0 is enough to start it. The weekday row shows that an unknown name with a
    // text still adds an entry, since "Mon" and "Other" give 0 and 1, while "Fri" with 0 adds
    // none. An empty post-action title prints as quotation marks, because it differs from a title
    // that is absent.
    Check({
        {Settings("<PreAction><Title>T</Title><Text>X</Text><AskToSaveWork>1</AskToSaveWork>"
                  "<ShowActionButton>1</ShowActionButton><ShowCancelButton>1</ShowCancelButton>"
                  "<ShowConfirmation>1</ShowConfirmation><Confirmation>Sure?</Confirmation>"
                  "</PreAction>"),
         "Title=T; Text=X; AskToSaveWork=true; ShowActionButton=true; ShowCancelButton=true; "
         "ShowConfirmation=true; ConfirmationText=Sure?"},
        {Settings("<PreAction><DeadlineBehavior>ForceToRun</DeadlineBehavior><DeadlineType>"
                  "Absolute</DeadlineType><DeadlineInterval>PT45M</DeadlineInterval></PreAction>"),
         "DeadlineBehavior=0; DeadlineType=1; DeadlineInterval=0"},
        {Settings("<PreAction><DeadlineBehavior>runAutomatically</DeadlineBehavior></PreAction>"),
         "Unknown value \"runAutomatically\" in element \"DeadlineBehavior\""},
        {Settings("<PreAction><DeadlineOffset>PT3H</DeadlineOffset></PreAction>"),
         "DeadlineOffset=3600000000"},
        {Settings("<PreAction><DeadlineLocalOffset>PT3H</DeadlineLocalOffset><DeadlineOffset>"
                  "PT4H</DeadlineOffset></PreAction>"),
         "DeadlineOffset=7200000000"},
        {Settings("<PreAction><DeadlineLocalOffset>PT3H</DeadlineLocalOffset></PreAction>"),
         "DeadlineOffset=10800000000"},
        {Settings("<Message><DeadlineBehavior>RunAutomatically</DeadlineBehavior>"
                  "<DeadlineInterval>P2D</DeadlineInterval></Message>"),
         "DeadlineBehavior=0; DeadlineInterval=0; PostActionDeadlineBehavior=0; "
         "PostActionDeadlineInterval=0"},
        {Settings("<Message><MaxPostponementInterval>PT2H</MaxPostponementInterval>"
                  "<TimeoutInterval>PT1H</TimeoutInterval></Message>"),
         "DeadlineInterval=9; MessagePostponementInterval=9; MessageTimeoutInterval=8; "
         "PostActionDeadlineBehavior=0; PostActionDeadlineInterval=0"},
        {Settings("<PreAction><MaxPostponementInterval>PT2H</MaxPostponementInterval></PreAction>"),
         ""},
        {Settings("<RunningMessage><Title>R</Title><Text>Busy</Text></RunningMessage>"),
         "Title=R; RunningMessageText=Busy"},
        {Settings("<TimeRange><StartTime>08:30:00</StartTime><EndTime>17:45:10</EndTime>"
                  "</TimeRange>"),
         "TimeRangeStart=08:30:00; TimeRangeEnd=17:45:10"},
        {Settings("<TimeRange><StartTime>8 o'clock</StartTime></TimeRange>"),
         "class ParsingFailure"},
        {Settings("<DayOfWeekConstraint><Mon>1</Mon><Fri>0</Fri><Other>x</Other>"
                  "</DayOfWeekConstraint>"),
         "DaysOfWeek=0,1"},
        {Settings("<DayOfWeekConstraint><Sat>false</Sat><Wed/></DayOfWeekConstraint>"),
         "DaysOfWeek="},
        {Settings("<Whose><Property>P</Property><Relation>is</Relation><Value>V</Value></Whose>"),
         "WhoseProperty=P; WhoseRelation=is; WhoseValue=V"},
        {Settings("<RetryWait Behavior=\"WaitForReboot\">P1D</RetryWait>"),
         "RetryWaitBehavior=1; RetryWaitInterval=14"},
        {Settings("<RetryWait>PT15M</RetryWait>"), "RetryWaitInterval=6"},
        {Settings("<RetryWait Behavior=\"Reboot\">P1D</RetryWait>"),
         "Unknown value \"Reboot\" in attribute \"Behavior\" of element \"RetryWait\""},
        {Settings("<PostActionBehavior Behavior=\"Shutdown\"><AllowCancel>1</AllowCancel>"
                  "<Title></Title><Text>Bye</Text><PostActionDeadlineBehavior>ForceToRun"
                  "</PostActionDeadlineBehavior><PostActionDeadlineInterval>PT1H"
                  "</PostActionDeadlineInterval></PostActionBehavior>"),
         "PostActionBehavior=2; PostActionAllowCancel=true; PostActionDeadlineBehavior=0; "
         "PostActionDeadlineInterval=8; PostActionTitle=\"\"; PostActionText=\"Bye\""},
        {Settings("<PostActionBehavior Behavior=\"Reboot\"/>"),
         "Unknown value \"Reboot\" in attribute \"Behavior\" of element \"PostActionBehavior\""},
        {Settings("<PostActionBehavior><HasTimeout>0</HasTimeout><TimeoutInterval>PT5M"
                  "</TimeoutInterval></PostActionBehavior>"),
         "DeadlineBehavior=0; DeadlineInterval=0; PostActionDeadlineInterval=4; "
         "PostActionTimeoutInterval=4"},
        {Settings("<PostActionBehavior><AllowPostponement>1</AllowPostponement>"
                  "<MaxPostponementInterval>P3D</MaxPostponementInterval></PostActionBehavior>"),
         "DeadlineBehavior=0; DeadlineInterval=0; PostActionDeadlineBehavior=0; "
         "PostActionDeadlineInterval=16; PostActionPostponementInterval=16"},
    });
}

// Covers the lock tables. The first two rows tell the states without a set flag apart: no lock
// element gives no lock record and so no difference, while an empty one gives a record that prints
// as "Locks=". The long row sets most plain flags at once, and its expected names follow the order
// in which flags are printed, not that of the document. The empty "TimeRange" counts as true
// there, like other empty booleans.
TEST_F(ActionSettingsXMLTest, LockElementsSetTheirFlags) {
    // Several rows put elements in the opposite order to the tables to prove that the table
    // decides. "PreActionShowUI" 0 overrules a "HasMessage" 1 that stands after it. For "Reapply"
    // and "ReapplyInterval" either one being 1 is enough, whichever comes first. In
    // "PostActionBehavior" the later table row replaces the earlier, so "Deadline" 0 clears
    // "Postponement" 1. Two "SettingsLocks" elements fill one record, even when one stands before
    // "Settings", but one placed inside "Settings" is ignored.
    Check({
        {Settings(""), ""},
        {Locks(""), "Locks="},
        {Locks("<ActionUITitle>1</ActionUITitle><HasRunningMessage>1</HasRunningMessage>"
               "<TimeRange/><StartDateTimeOffset>1</StartDateTimeOffset>"
               "<EndDateTimeOffset>1</EndDateTimeOffset><DayOfWeekConstraint>1"
               "</DayOfWeekConstraint><ActiveUserType>1</ActiveUserType><ActiveUserRequirement>"
               "1</ActiveUserRequirement><Whose>1</Whose><PreActionCacheDownload>1"
               "</PreActionCacheDownload><ReapplyLimit>1</ReapplyLimit><RetryCount>1"
               "</RetryCount><RetryWait>1</RetryWait><TemporalDistribution>1"
               "</TemporalDistribution><ContinueOnErrors>1</ContinueOnErrors><IsOffer>1"
               "</IsOffer><AnnounceOffer>1</AnnounceOffer><OfferDescriptionHTML>1"
               "</OfferDescriptionHTML><OfferCategory>1</OfferCategory>"),
         "Locks=preActionTitleLocked,activeUserRequirementLocked,activeUserTypeLocked,"
         "hasTimeRangeLocked,hasStartTimeLocked,hasEndTimeLocked,hasDayOfWeekConstraintLocked,"
         "hasWhoseLocked,preActionCacheDownloadLocked,reapplyLimitLocked,retryLocked,"
         "retryWaitBehaviorLocked,hasTemporalDistributionLocked,hasRunningMessageLocked,"
         "continueOnErrorsLocked,"
         "isOfferLocked,announceOfferLocked,offerDescriptionHTMLLocked,offerCategoryLocked"},
        {Locks("<PreActionShowUI>0</PreActionShowUI><HasMessage>1</HasMessage>"), "Locks="},
        {Locks("<HasMessage>0</HasMessage><PreActionShowUI>1</PreActionShowUI>"),
         "Locks=preActionShowUILocked"},
        {Locks("<ReapplyInterval>1</ReapplyInterval><Reapply>0</Reapply>"), "Locks=reapplyLocked"},
        {Locks("<ReapplyInterval>0</ReapplyInterval><Reapply>1</Reapply>"), "Locks=reapplyLocked"},
        {Locks("<Message><Title>1</Title><Text>1</Text><AskToSaveWork>1</AskToSaveWork>"
               "<ShowActionButton>1</ShowActionButton><ShowCancelButton>1</ShowCancelButton>"
               "<ShowConfirmation>1</ShowConfirmation></Message>"),
         "Locks=preActionTitleLocked,preActionDescriptionLocked,preActionAskToSaveWorkLocked,"
         "preActionShowScriptLocked,preActionAllowCancelLocked,preActionShowConfirmationLocked"},
        {Locks("<PreAction><Timeout>1</Timeout><DeadlineBehavior>0</DeadlineBehavior>"
               "<Postponement>0</Postponement></PreAction>"),
         "Locks=preActionDeadlineBehaviorLocked"},
        {Locks("<ActionUITitle>1</ActionUITitle><PreAction><Title>0</Title></PreAction>"),
         "Locks="},
        {Locks("<RunningMessage><Title>1</Title><Text>1</Text></RunningMessage>"),
         "Locks=runningMessageTextLocked"},
        {Locks("<PostActionBehavior><Behavior>1</Behavior><AllowCancel>1</AllowCancel>"
               "<Title>1</Title><Text>1</Text></PostActionBehavior>"),
         "Locks=postActionBehaviorLocked,postActionAllowCancelLocked,"
         "postActionMessageTitleLocked,postActionMessageTextLocked"},
        {Locks("<PostActionBehavior><Deadline>0</Deadline><Postponement>1</Postponement>"
               "</PostActionBehavior>"),
         "Locks="},
        {Locks("<PostActionBehavior><Timeout>1</Timeout></PostActionBehavior>"),
         "Locks=postActionDeadlineLocked"},
        {"<ActionSettings><SettingsLocks><IsOffer>1</IsOffer></SettingsLocks><Settings/>"
         "<SettingsLocks><Whose>1</Whose></SettingsLocks></ActionSettings>",
         "Locks=hasWhoseLocked,isOfferLocked"},
        {Settings("<SettingsLocks><IsOffer>1</IsOffer></SettingsLocks>"), ""},
    });
}

// Covers roots, repeated elements and the change from one parser to the other. Later "Settings"
// elements are laid over earlier ones: "ActionUITitle" survives from the second, and the third
// turns HasRetry back to its default. A plain "Title" directly under "Settings" is no known name
// and has no effect. Group constraints do not carry over, since the empty second "Settings" clears
// them. For a preset the first child is read whatever its name, and the "retry" in the second
// child is not.
TEST_F(ActionSettingsXMLTest, DocumentShapes) {
    // Positions can be counted from the text. The unclosed document is 59 characters long, so its
    // error is reported at 60, just past the end; the second root starts at 45, after the 44
    // characters of the first. For the character reference, 26 characters of wrapper, 15 of tag
    // and 9 more up to the last digit give 50. The byte \xe9 followed by a tag is not valid UTF-8;
    // the title keeps it unchanged, like the undeclared entity.
    Check({
        {"<ActionSettings><Settings><Title>x</Title></Settings><Settings><ActionUITitle>A"
         "</ActionUITitle><HasRetry>1</HasRetry></Settings><Settings><HasRetry>0</HasRetry>"
         "</Settings></ActionSettings>",
         "Title=A"},
        {"<ActionSettings><Settings><UIGroupConstraints><WinNTGroup/></UIGroupConstraints>"
         "</Settings><Settings/></ActionSettings>",
         ""},
        {"<ActionSettings><Other/></ActionSettings>", "Failed to parse action settings."},
        {"<Settings><HasRetry>1</HasRetry></Settings>", "Failed to parse action settings."},
        {"<ActionPreset><anyName><hasMessage>1</hasMessage></anyName><second><retry>1</retry>"
         "</second></ActionPreset>",
         "ShowUI=true; DeadlineBehavior=0; DeadlineInterval=0; "
         "UIGroupConstraints=S:Win9x,S:WinNT,L:Administrators; PostActionDeadlineBehavior=0; "
         "PostActionDeadlineInterval=0"},
        // The validating parser refuses the undeclared entity; the simple parser keeps it.
        {Settings("<ActionUITitle>a&nbsp;b</ActionUITitle>"), "Title=a&nbsp;b"},
        {Settings("<ActionUITitle>caf\xe9</ActionUITitle>"), "Title=caf\xe9"},
        {"<ActionSettings><Settings><HasRetry>1</HasRetry></Settings>",
         "XML parsing error: input ended before all started tags were ended; last tag started is "
         "'ActionSettings' Line 1, Character 60"},
        {"<ActionSettings><Settings><HasRetry>1</Reapply></Settings></ActionSettings>",
         "XML parsing error: expected end of tag 'HasRetry' Line 1, Character 40"},
        {"<ActionSettings><Settings/></ActionSettings><ActionSettings/>",
         "XML parsing error: comment or processing instruction expected Line 1, Character 45"},
        {"not XML", "XML parsing error: invalid document structure Line 1, Character 1"},
        {"", "XML parsing error: invalid document structure Line 1, Character 1"},
        // Neither parser takes a reference to no character: the validating one's error.
        {Settings("<ActionUITitle>&#x110000;</ActionUITitle>"),
         "XML parsing error: invalid character reference Line 1, Character 50"},
    });
}

// The Mendule that carries such a document is reported and skipped like any other whose
// content cannot be read, so nothing but the reader's own error may come out.
TEST_F(ActionSettingsXMLTest, MalformedContentIsUnparsableNamingWhereItLies) {
    // The class is compared as well as the message, which the Outcome helper cannot do because it
    // returns text alone.
    struct Row {
        std::string document;
        // A pointer, because type_info objects cannot be copied. The object it points to lives as
        // long as the program.
        const std::type_info* error;
        std::string message;
    };
    // The first two rows show that a preset holding nothing but text is as childless as an empty
    // one. The other two are wrong deeper inside, and their messages name the value or element at
    // fault and the element around it.
    const Row rows[] = {
        {"<ActionPreset/>", &typeid(UnparsableActionSettings),
         "Missing child element in element \"ActionPreset\""},
        {"<ActionPreset>text</ActionPreset>", &typeid(UnparsableActionSettings),
         "Missing child element in element \"ActionPreset\""},
        {"<ActionPreset><p><retryCount>x</retryCount></p></ActionPreset>",
         &typeid(UnparsableActionSettings), "Invalid number \"x\" in element \"retryCount\""},
        {Settings("<UIGroupConstraints><X/></UIGroupConstraints>"),
         &typeid(UnparsableActionSettings),
         "Unknown element \"X\" in element \"UIGroupConstraints\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        ActionSettings settings;
        try {
            ReadActionSettingsXML(row.document, settings);
            // Reached only when the reading returns normally, which would otherwise let the row
            // pass without a check.
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& error) {
            // typeid on the reference gives the exception's actual class, so a base or derived
            // class would not match. The name is added because comparing type_info objects gives
            // no readable output.
            EXPECT_EQ(typeid(error), *row.error) << ExceptionTypeName(error);
            EXPECT_EQ(error.what(), row.message);
        }
    }
}

TEST_F(ActionSettingsXMLTest, DeeplyNestedDocumentsDoNotExhaustTheStack) {
    // Unknown elements nested far deeper than a stack could recurse, behind an entity that
    // stops the validating parser at once: the simple parser's tree is read, the names
    // ignored, and the tree taken apart without recursion.
    const int depth = 300'000;
    // Opening tags first and closing tags after them make one chain of 300,000 levels instead of a
    // row of siblings. At three and four characters a level the text comes to 2,100,000
    // characters.
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += "<a>";
    for (int i = 0; i < depth; ++i) nested += "</a>";
    // The title is expected back with its entity unresolved, which shows that the simple parser
    // read the document. The chain adds nothing to the outcome, since its names match no setting
    // and no section.
    EXPECT_EQ(Outcome(Settings("<ActionUITitle>&nbsp;</ActionUITitle>" + nested)), "Title=&nbsp;");
}

// Gives the record a title, a lock record and its default constraints beforehand, so each of them
// would show a change left behind by a failed reading.
TEST_F(ActionSettingsXMLTest, FailedReadingLeavesTheSettingsAsTheyWere) {
    ActionSettings settings;
    settings.Title = "before";
    settings.EnsureLocks();
    // ActionUITitle is read before RetryCount, so the title has already been stored when the bad
    // number raises its error. It went into a separate record, though. The text is well formed, so
    // the second attempt also runs and fails in the same way.
    EXPECT_THROW(ReadActionSettingsXML(Settings("<ActionUITitle>after</ActionUITitle>"
                                                "<RetryCount>x</RetryCount>"),
                                       settings),
                 NotANumeral);
    EXPECT_EQ(settings.Title, "before");
    // The document has no lock element, so a completed reading would have removed the lock record.
    EXPECT_TRUE(settings.Locks);
    // The three default constraints are still there, although reading a "Settings" element begins
    // by clearing the list.
    EXPECT_EQ(settings.UIGroupConstraints.size(), 3u);
}

TEST_F(ActionSettingsXMLTest, ContentFormNamesItsContentItem) {
    const ContentActionSettings with = ReadContentActionSettingsXML(
        "<ActionSettings ContentID=\"Mendule-9\"><Settings><HasRetry>1</HasRetry></Settings>"
        "</ActionSettings>");
    EXPECT_EQ(with.ContentID, "Mendule-9");
    EXPECT_TRUE(with.Settings.HasRetry);
    // A missing attribute is no error and leaves the identifier empty.
    EXPECT_EQ(ReadContentActionSettingsXML(Settings("")).ContentID, "");

    // A preset root is refused here, although ReadActionSettingsXML accepts one.
    EXPECT_THROW(ReadContentActionSettingsXML("<ActionPreset><p/></ActionPreset>"),
                 UnparsableActionSettings);
    // The right root without a "Settings" child is refused as well, instead of giving the
    // defaults.
    EXPECT_THROW(ReadContentActionSettingsXML("<ActionSettings/>"), UnparsableActionSettings);
    // No second attempt with the simple parser.
    EXPECT_THROW(ReadContentActionSettingsXML(Settings("<ActionUITitle>&nbsp;</ActionUITitle>")),
                 ExceptionPL);
}

TEST_F(ActionSettingsXMLTest, OptionalSettingsAreAbsentWithoutTheirElement) {
    // The tree is built by hand because the function takes an element under any parent name and
    // needs no document. The name it looks for is a parameter too, here "ActionSettings" in place
    // of "Settings".
    XMLElement parent("BaselineComponent");
    parent.AddChild(XMLElement("Other"));
    // A parent with other children still gives nothing, so the caller can tell absent settings
    // from settings left at their defaults.
    EXPECT_FALSE(ReadOptionalActionSettings(parent, "ActionSettings"));
    // The reference is to the child as stored in the parent, so what is added through it becomes
    // part of the tree that is read next.
    XMLElement& child = parent.AddChild(XMLElement("ActionSettings"));
    // Left empty on purpose: an empty boolean element reads as true.
    child.AddChild(XMLElement("HasRetry"));
    const std::optional<ActionSettings> read = ReadOptionalActionSettings(parent, "ActionSettings");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->HasRetry);
    // The lock element would have to be named "ActionSettingsLocks", after the name that was
    // passed in. There is none, so no lock record is created.
    EXPECT_FALSE(read->Locks);
}

}  // namespace

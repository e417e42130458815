// Mutation fuzzing of the action-settings and action-preset readers: mutates seed
// documents at random (byte flips, cuts, splices, inserted markup and value tokens) and
// reads each mutant. Every std::exception is an expected refusal; anything else, or a
// sanitizer report in a sanitizer build, is a crash. The input that crashed is written
// to a file first, so that it can become a regression case.
//   settings_reader_fuzz_tool settings|preset SECONDS [SEED] [CRASH_FILE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "data/xml/simple_xml_parser.h"
#include "data/xml/validating_xml_parser.h"
#include "model/presets/action_preset_reader.h"
#include "model/settingsxml/action_settings_xml.h"

namespace {

// Feeds damaged documents to the settings readers until the time is up and counts how each reading
// ended. Mutate copies a seed and changes it, ReadOnce hands the text to two readers, and Outcome
// turns each result into a short text from which main's tally key is built. Each mutant starts
// from an untouched seed while the random engine carries on from one to the next, so one seed
// number gives the same sequence of inputs in the same build, for as long as the run lasts. An
// XMLPlatformSession exists in main throughout the readings.
const std::vector<std::string> kSettingsSeeds = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ActionSettings ContentID=\"M-1\"><Settings>"
    "<ActionUITitle>Title</ActionUITitle><HasMessage>1</HasMessage>"
    "<PreActionShowUI>true</PreActionShowUI>"
    "<ActiveUserRequirement>RequireUser</ActiveUserRequirement>"
    "<ActiveUserType>UsersOfGroups</ActiveUserType>"
    "<UIGroupConstraints><Win9xGroup/><WinNTGroup/><LocalGroup Name=\"Administrators\"/>"
    "<DomainGroup Name=\"D A\" Sid=\"S-1-5\"/></UIGroupConstraints>"
    "<HasTimeRange>1</HasTimeRange><HasStartTime>1</HasStartTime>"
    "<StartDateTimeOffset>P2D</StartDateTimeOffset>"
    "<StartDateTimeLocalOffset>PT1H</StartDateTimeLocalOffset>"
    "<StartDateTime>2024-01-01T10:00:00Z</StartDateTime>"
    "<StartDateTimeLocal>2024-01-01T10:00:00</StartDateTimeLocal>"
    "<HasEndTime>1</HasEndTime><EndDateTimeOffset>P3DT4H5M6.5S</EndDateTimeOffset>"
    "<EndDateTime>2024-02-01T10:00:00+01:00</EndDateTime>"
    "<HasDayOfWeekConstraint>1</HasDayOfWeekConstraint><HasWhose>1</HasWhose>"
    "<UseUTCTime>1</UseUTCTime><PreActionCacheDownload>0</PreActionCacheDownload>"
    "<Reapply>1</Reapply><HasReapplyInterval>1</HasReapplyInterval>"
    "<ReapplyInterval>PT15M</ReapplyInterval><HasReapplyLimit>1</HasReapplyLimit>"
    "<ReapplyLimit>3</ReapplyLimit><HasRetry>1</HasRetry><RetryCount>4</RetryCount>"
    "<HasTemporalDistribution>1</HasTemporalDistribution>"
    "<TemporalDistribution>PT5M</TemporalDistribution><HasRunningMessage>1</HasRunningMessage>"
    "<ContinueOnErrors>1</ContinueOnErrors><IsOffer>1</IsOffer><AnnounceOffer>1</AnnounceOffer>"
    "<OfferDescriptionHTML>&lt;b&gt;x&lt;/b&gt;</OfferDescriptionHTML>"
    "<OfferCategory>C</OfferCategory>"
    "<Message><Title>T</Title><Text>X</Text><AskToSaveWork>1</AskToSaveWork>"
    "<ShowActionButton>1</ShowActionButton><ShowCancelButton>1</ShowCancelButton>"
    "<DeadlineBehavior>RunAutomatically</DeadlineBehavior><DeadlineType>Absolute</DeadlineType>"
    "<DeadlineInterval>P1D</DeadlineInterval><ShowConfirmation>1</ShowConfirmation>"
    "<Confirmation>Sure?</Confirmation><DeadlineOffset>PT2H</DeadlineOffset>"
    "<DeadlineLocalOffset>PT3H</DeadlineLocalOffset>"
    "<MaxPostponementInterval>PT2H</MaxPostponementInterval>"
    "<TimeoutInterval>PT1H</TimeoutInterval></Message>"
    "<PreAction><Title>P</Title></PreAction>"
    "<RunningMessage><Title>R</Title><Text>Busy</Text></RunningMessage>"
    "<TimeRange><StartTime>08:30:00</StartTime><EndTime>17:45:00</EndTime></TimeRange>"
    "<DayOfWeekConstraint><Sun>1</Sun><Mon>1</Mon><Tue>0</Tue><Wed>false</Wed><Thu/>"
    "<Fri>1</Fri><Sat>1</Sat></DayOfWeekConstraint>"
    "<Whose><Property>P</Property><Relation>matches</Relation><Value>V</Value></Whose>"
    "<RetryWait Behavior=\"WaitForInterval\">PT1H</RetryWait>"
    "<PostActionBehavior Behavior=\"Restart\"><AllowCancel>1</AllowCancel>"
    "<MaxPostponementInterval>P1D</MaxPostponementInterval>"
    "<TimeoutInterval>PT4H</TimeoutInterval>"
    "<PostActionDeadlineBehavior>ForceToRun</PostActionDeadlineBehavior>"
    "<PostActionDeadlineInterval>PT8H</PostActionDeadlineInterval>"
    "<Title>Restart</Title><Text>Now</Text><AllowPostponement>1</AllowPostponement>"
    "<HasTimeout>1</HasTimeout></PostActionBehavior>"
    "</Settings><SettingsLocks><ActionUITitle>1</ActionUITitle><HasMessage>1</HasMessage>"
    "<ReapplyInterval>1</ReapplyInterval><RetryWait>1</RetryWait>"
    "<PreAction><Postponement>1</Postponement><Timeout>0</Timeout></PreAction>"
    "<RunningMessage><Text>1</Text></RunningMessage>"
    "<PostActionBehavior><Behavior>1</Behavior><Deadline>1</Deadline></PostActionBehavior>"
    "</SettingsLocks></ActionSettings>",
    "<ActionSettings><Settings/><Settings><HasRetry/></Settings></ActionSettings>",
};

// The single seed of the preset mode, so every mutant there starts from it. It holds edge values
// next to ordinary ones: an empty whoseRelation, a day of -1, both ends of the 32-bit integer
// range, and 90000 as a second of the day, which has only 86400.
const std::vector<std::string> kPresetSeeds = {
    "<?xml version=\"1.0\"?><ActionPreset><preset>"
    "<hasMessage>1</hasMessage><messageTitle>T</messageTitle><messageText>X</messageText>"
    "<messageShowActionButton>1</messageShowActionButton>"
    "<messageShowCancelButton>0</messageShowCancelButton><hasTimeRange>1</hasTimeRange>"
    "<beginTimeSecondOfDay>3661</beginTimeSecondOfDay>"
    "<endTimeSecondOfDay>90000</endTimeSecondOfDay><hasStartTime>1</hasStartTime>"
    "<hasDateRange>0</hasDateRange><startTime>60</startTime>"
    "<beginDateAbsoluteDay>-1</beginDateAbsoluteDay><hasEndTime>1</hasEndTime>"
    "<hasExpirationTime>1</hasExpirationTime><endTime>86400</endTime>"
    "<expirationTime>172800</expirationTime>"
    "<activeUserRequirement>RequireNoUser</activeUserRequirement><hasWhose>1</hasWhose>"
    "<whoseQuestionID>12</whoseQuestionID><whoseRelation></whoseRelation>"
    "<whoseValue>v</whoseValue><reapply>1</reapply><hasReapplyLimit>1</hasReapplyLimit>"
    "<reapplyLimit>2147483647</reapplyLimit><retry>1</retry><retryCount>3</retryCount>"
    "<retryWaitBehavior>WaitForReboot</retryWaitBehavior><retryDelay>1 hour</retryDelay>"
    "<postActionBehavior>RestartShutdown</postActionBehavior>"
    "<hasTemporalDistribution>1</hasTemporalDistribution>"
    "<temporalDistribution>-2147483648</temporalDistribution>"
    "<messagePostponementInterval>2 hours</messagePostponementInterval>"
    "<messageTimeoutInterval>1 day</messageTimeoutInterval>"
    "<hasRunningMessage>1</hasRunningMessage><runningMessageTitle>R</runningMessageTitle>"
    "<runningMessageText>Busy</runningMessageText>"
    "<restartShutdownAllowCancel>1</restartShutdownAllowCancel>"
    "<restartShutdownPostponementInterval>30 days</restartShutdownPostponementInterval>"
    "<forceRestartShutdownInterval>5 minutes</forceRestartShutdownInterval>"
    "<restartShutdownMessageTitle>T</restartShutdownMessageTitle>"
    "<restartShutdownMessageText>X</restartShutdownMessageText>"
    "<endDateAbsoluteDay>1</endDateAbsoluteDay><postActionDelay>1</postActionDelay>"
    "</preset></ActionPreset>",
};

// Pieces that reach deeper than random bytes: markup, names and edge values.
const std::vector<std::string> kTokens = {
    "<",
    ">",
    "</",
    "/>",
    "&",
    "&amp;",
    "&#x0;",
    "&#xd;",
    "<![CDATA[",
    "]]>",
    "<!--",
    "-->",
    "\"",
    "'",
    "=",
    " ",
    "\n",
    "\xff",
    "\xc3\xa9",
    "P",
    "T",
    "-P1D",
    "P99999999D",
    "PT4294967296S",
    "PT1.0000001S",
    "4294967295",
    "4294967296",
    "-2147483649",
    "2147483648",
    "99999999999999999999",
    "1",
    "0",
    "false",
    "true",
    "Settings",
    "SettingsLocks",
    "ActionPreset",
    "Message",
    "PostActionBehavior",
    "UIGroupConstraints",
    "LocalGroup",
    "DomainGroup",
    "Behavior",
    "RetryWait",
    "TimeRange",
    "25:61:61",
    "0000-01-01T00:00:00Z",
    "9999-12-31T23:59:59-23:59",
    "<ActionSettings>",
    "<Settings>",
    "</Settings>",
};

// Returns a changed copy and leaves the seeds as they were. Several changes may land on one text,
// so every case must work on what the earlier ones left, down to an empty string.
std::string Mutate(std::mt19937_64& random, const std::vector<std::string>& seeds) {
    // Gives an index from 0 to n - 1. For n = 0 it returns 0 without drawing, which avoids a
    // division by zero when an earlier round has emptied the text.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(random() % n); };
    std::string text = seeds[pick(seeds.size())];
    const std::size_t rounds = 1 + pick(4);
    for (std::size_t round = 0; round < rounds; ++round) {
        // Ranges from 0 up to and including the size, so insertions can also land at the end; a
        // position past the size would make insert and erase throw.
        const std::size_t at = pick(text.size() + 1);
        switch (random() % 9) {
            case 7:
            case 8: {
                // A new value between a tag's end and the next tag: mostly well formed.
                const std::size_t open = text.find('>', at);
                // In a HasRetry element holding 1, only the 1 is replaced, for instance by true.
                // Two adjoining tags have nothing between them, so the token is simply inserted.
                // When no tag ends after the chosen position, both results are npos and the text
                // stays as it is.
                const std::size_t close = open == std::string::npos ? open : text.find('<', open);
                if (close != std::string::npos) {
                    text.replace(open + 1, close - open - 1, kTokens[pick(kTokens.size())]);
                }
                break;
            }
            case 0:
                // Flips a single bit: bit 3 turns the character 1 (0x31) into 9 (0x39). An empty
                // text has no byte to index, hence the test.
                if (!text.empty()) text[pick(text.size())] ^= static_cast<char>(1u << pick(8));
                break;
            case 1:
                text.insert(at, 1, static_cast<char>(random()));
                break;
            case 2:
                text.erase(at, pick(32));
                break;
            case 3:
                text.insert(at, kTokens[pick(kTokens.size())]);
                break;
            case 4:
                text.resize(at);
                break;
            case 5: {
                // The piece comes from an unchanged seed, possibly the one this text began as, and
                // is 0 to 199 bytes long, or less near the seed's end.
                const std::string& other = seeds[pick(seeds.size())];
                const std::size_t from = pick(other.size());
                text.insert(at, other.substr(from, pick(200)));
                break;
            }
            default: {
                // Repeats up to 63 bytes of the text itself at another place, which can duplicate
                // elements. substr makes a copy, so the insertion does not read from the string it
                // is changing.
                const std::size_t from = pick(text.size());
                text.insert(at, text.substr(from, pick(64)));
                break;
            }
        }
    }
    return text;
}

// The type, and for message-carrying exceptions the start of the message.
std::string Describe(const std::exception& e) {
    // typeid on a reference to a polymorphic class gives the thrown type, not std::exception; the
    // spelling of the name depends on the compiler.
    std::string text = typeid(e).name();
    // The pointer form of dynamic_cast gives null for other types, which keep the type name alone.
    // Cutting at 32 characters lets messages that differ only further on share one tally.
    if (dynamic_cast<const ExceptionPL*>(&e))
        text += std::string(" ") + std::string(e.what()).substr(0, 32);
    return text;
}

// Catches std::exception alone, so anything else thrown passes through ReadOnce to the handler in
// main that ends the run.
template <typename Read>
std::string Outcome(Read read) {
    try {
        read();
        return "read";
    } catch (const std::exception& e) {
        return Describe(e);
    }
}

// Reads one mutant through every entry of the mode; returns the outcomes' names.
std::string ReadOnce(const std::string& text, bool preset) {
    ActionSettings settings;
    // In both modes the whole document goes through this reader first, and a refusal does not stop
    // the second reading.
    const std::string document = Outcome([&] { ReadActionSettingsXML(text, settings); });
    if (preset) {
        return document + " / direct preset " + Outcome([&] {
                   ActionSettings direct;
                   // at throws std::out_of_range when the root has no children, which counts as
                   // one more outcome. The temporary tree lives until the end of the full
                   // expression, so the child is still there while it is read.
                   ReadActionPreset(ParseXMLTree(text).GetChildren().at(0), direct);
               });
    }
    return document + " / content " + Outcome([&] { (void)ReadContentActionSettingsXML(text); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s settings|preset SECONDS [SEED] [CRASH_FILE]\n", argv[0]);
        return 2;
    }
    const bool preset = std::string_view(argv[1]) == "preset";
    const auto seconds = std::chrono::seconds(std::strtol(argv[2], nullptr, 10));
    std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    const char* crashFile = argc > 4 ? argv[4] : "settings_reader_crash.xml";
    const std::vector<std::string>& seeds = preset ? kPresetSeeds : kSettingsSeeds;

    const XMLPlatformSession session;
    std::map<std::string, long> outcomes;
    long runs = 0;
    // The clock is tested between inputs only, so the last reading may run past the limit.
    const auto end = std::chrono::steady_clock::now() + seconds;
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = Mutate(random, seeds);
        // Kept until the reading returns, so that a crash leaves its input behind.
        std::ofstream(crashFile, std::ios::binary | std::ios::trunc) << text;
        // The temporary stream above is destroyed at the end of its statement, so its file is
        // closed before any reader sees the text. Truncation clears a longer previous mutant.
        try {
            ++outcomes[ReadOnce(text, preset)];
        } catch (...) {
            // Returning here skips the remove below, which is what keeps the input.
            std::fprintf(stderr, "non-standard exception; input kept in %s\n", crashFile);
            return 1;
        }
        ++runs;
    }
    // Reached only when no reading crashed, so the last input is not needed.
    std::remove(crashFile);
    std::printf("%ld inputs in %lld s\n", runs, static_cast<long long>(seconds.count()));
    for (const auto& [outcome, count] : outcomes) std::printf("%8ld %s\n", count, outcome.c_str());
    return 0;
}

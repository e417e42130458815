/*
 * Turns the argument list into CommandLineOptions by walking it from left to right, looking up
 * each argument in a table of names and calling the handler found there. Handlers take their
 * values through a shared cursor, write into one options record and return false to stop the walk,
 * which clears the record's ok. Apart from the two opposite HTTPS switches, whether options go
 * together is not judged here. The handlers for -v, -verbose, -debug and -tlscipherlist also
 * change settings outside the record as soon as they are reached, and nothing here takes that back
 * when a later argument fails.
 */
#include "tool/options/command_line_parser.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "crypto/tls/tls_cipher_list.h"
#include "data/text/regex.h"
#include "foundation/base/character_class.h"
#include "foundation/errors/failure_context.h"
#include "foundation/templates/message_template.h"
#include "foundation/text/ascii_case.h"
#include "tool/folders/entry_checks.h"
#include "tool/folders/option_folders.h"
#include "tool/options/verbose_switch.h"

namespace {

// A larger count is lowered to this with a notice, whereas a timeout outside its bounds ends the
// parsing.
constexpr std::int32_t kMaximumDownloadCount = 8;
// Both bounds are inclusive: 30 and 3600 pass, 29 and 3601 do not. Zero is accepted as well,
// outside the range.
constexpr std::int32_t kMinimumTimeout = 30;
constexpr std::int32_t kMaximumTimeout = 3600;
// The two retention defaults replace values that are too small. They repeat the initial values in
// CommandLineOptions (30 and 10), so a change has to be made in both places.
constexpr std::int32_t kDefaultLogRetention = 30;
constexpr std::int32_t kDefaultDebugLogRetention = 10;
// Shared by the three ways a list can fail: no value, a wrong form, and a refusal by the TLS
// layer.
constexpr std::string_view kInvalidCipherList =
    "-tlscipherlist must be used with valid TLS cipher list.";

// Decimal digits only; the empty text is 0; large values stop at the int32 maximum.
std::optional<std::int32_t> ReadNumber(std::string_view text) {
    // 64 bits leave room for one more digit after the cap: 2147483647 * 10 + 9 is 21474836479. As
    // the cap is applied after each digit, no length of input can overflow.
    std::int64_t value = 0;
    for (char c : text) {
        // Signs, spaces and points are refused too, so a result is never negative. The scan goes
        // on after the cap is reached, so "99999999999x" is still not a number.
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min<std::int64_t>(value * 10 + (c - '0'),
                                       std::numeric_limits<std::int32_t>::max());
    }
    return static_cast<std::int32_t>(value);
}

std::string NumberText(std::int32_t value) { return std::to_string(value); }

// AnyCase accepts "-SITE" for "-site"; Exact compares byte for byte, so "-RUN" is an unknown
// option.
enum class Match { Exact, AnyCase };

// Good for one parse: Run moves the record out at the end. The arguments, the tool folder and the
// log are only referred to and must outlive the parser.
class Parser {
public:
    Parser(std::span<const std::string> arguments, const FileLocation& toolFolder, ToolLogger& log)
        : arguments_(arguments), toolFolder_(toolFolder), log_(log) {}

    CommandLineOptions Run();

private:
    using Handler = bool (Parser::*)();
    // One row of the table. The handler is called with the cursor on the option itself and returns
    // false to end the parsing.
    struct Option {
        std::string_view name;
        Match match;
        Handler handler;
    };
    // The number of rows is left open here, and the loop in Run needs the complete array, so the
    // definition has to stay above Run.
    static const Option kOptions[];

    // The result is false in every case, so a handler can report and stop with a single return
    // statement.
    bool Error(std::string_view message) {
        log_.LogError(message);
        return false;
    }
    template <std::size_t N>
    bool Error(const FormatArguments<N>& arguments) {
        return Error(FormatText(arguments).view());
    }
    // Reports without deciding anything: the handler chooses whether to go on, as Download does
    // with a corrected count, or to stop, as Timeout does.
    template <std::size_t N>
    void Notice(const FormatArguments<N>& arguments) {
        log_.PrintAndLog(FormatText(arguments).view());
    }

    // One rule for the folder options: a file where the folder goes is refused before a
    // road looks there, as "Specified {folderWords} {folder} is not a folder.".
    bool RefuseFileForFolder(std::string_view folderWords, const FileLocation& folder) {
        // True means not refused. It says only that no file was found there, not that the folder
        // exists; Temp tests for that itself.
        if (!FileExists(folder)) return true;
        return Error(LiteralFormatText("Specified {what} {folder} is not a folder.")
                         .Append(folderWords)
                         .Append(folder.GetText()));
    }

    // The next argument when there is one that does not begin with "-".
    std::optional<std::string> NextValue() {
        // A value can therefore never begin with "-": "-timeout -5" is reported as a missing
        // value, not as a bad number. An empty argument does count as a value, so handlers that
        // cannot use one must test for it.
        if (cursor_ + 1 >= arguments_.size() || arguments_[cursor_ + 1].starts_with("-")) {
            return std::nullopt;
        }
        // Moving the cursor consumes the value. With "-site" at 0 and "list.txt" at 1 the cursor
        // ends on 1, and the loop in Run steps on to 2.
        return arguments_[++cursor_];
    }
    // The target keeps its old text when the value is missing, and an empty value is stored like
    // any other.
    bool TakeValue(std::string& target, std::string_view missing) {
        std::optional<std::string> value = NextValue();
        if (!value) return Error(missing);
        target = std::move(*value);
        return true;
    }
    bool Flag(OptionFlag flag) {
        options_.Set(flag);
        return true;
    }
    bool FlagWithValue(OptionFlag flag, std::string& target, std::string_view missing) {
        // The flag is set before the value is read, so it stays set when the value is missing. The
        // record then has ok false, and its flags alone must not be relied on.
        options_.Set(flag);
        return TakeValue(target, missing);
    }
    // Each occurrence adds its values: an option given twice selects by both.
    bool FilterValue(void (MenduleFilter::*add)(std::string_view), std::string_view missing) {
        std::string value;
        // Leaving here keeps the filter and its flag untouched when no value follows.
        if (!TakeValue(value, missing)) return false;
        (options_.filter.*add)(value);
        return Flag(OptionFlag::FilterGiven);
    }
    bool HTTPS(HTTPSChoice choice) {
        // Repeating the same switch is fine; the opposite one is refused whichever comes first.
        if (options_.httpsChoice != HTTPSChoice::NotGiven && options_.httpsChoice != choice) {
            return Error("-usehttps and -no-usehttps are alternative options");
        }
        options_.httpsChoice = choice;
        // Both choices set the flag, so FindRefusedCombination sees -no-usehttps as a transport
        // option too.
        return Flag(OptionFlag::TransportGiven);
    }

    bool UseHTTPS() { return HTTPS(HTTPSChoice::Use); }
    bool NoUseHTTPS() { return HTTPS(HTTPSChoice::DoNotUse); }
    bool Proxy() {
        options_.Set(OptionFlag::TransportGiven);
        // The format is only described in the message; the text is stored as typed.
        return TakeValue(options_.proxy,
                         "-proxy must be used with proxy information in "
                         "[user:password@]host[:port] format.");
    }
    bool CACert() {
        options_.Set(OptionFlag::TransportGiven);
        std::string path;
        // An empty path would leave servers unverified; only -noverify may do that.
        if (!TakeValue(path, "-cacert must be used with certificate file name.")) return false;
        // An empty argument gets past TakeValue, hence this second test with the same message.
        if (path.empty()) return Error("-cacert must be used with certificate file name.");
        // Whether the file exists is not tested in this handler.
        options_.caFile = FileLocation(path);
        return true;
    }
    bool NoVerify() { return Flag(OptionFlag::NoVerify); }
    bool RemoteDir() {
        return FlagWithValue(OptionFlag::RemoteDir, options_.remoteFolder,
                             "-remotedir must be used with folder name.");
    }
    bool Help() { return Flag(OptionFlag::Help); }
    bool HelpFilter() { return Flag(OptionFlag::HelpFilter); }
    // Not called Run like its option, because Run is the parsing loop.
    bool RunFlag() { return Flag(OptionFlag::Run); }
    bool Log() { return Flag(OptionFlag::Log); }
    bool Site() {
        return FlagWithValue(OptionFlag::Site, options_.siteListFile,
                             "-site must be used with the name of site list file.");
    }
    bool CreateFileList() {
        return FlagWithValue(OptionFlag::CreateFileList, options_.fileList,
                             "-createfilelist must be used with file name.");
    }
    bool CreateManualList() {
        return FlagWithValue(OptionFlag::CreateManualList, options_.manualListFile,
                             "-createmanuallist must be used with file name.");
    }
    bool CreateFilterList() {
        return FlagWithValue(OptionFlag::CreateFilterList, options_.filterListFile,
                             "-createfilterlist must be used with file name.");
    }
    bool File() {
        return FlagWithValue(OptionFlag::File, options_.fileList,
                             "-file must be used with file list.");
    }
    bool Download();
    // Judged here as -temp is, so that a value naming no folder stops the run before any
    // site is gathered; the operation that uses the folder resolves it again with its notice.
    bool Cache() {
        if (!FlagWithValue(OptionFlag::Cache, options_.cacheFolder,
                           "-cache must be used with folder name.")) {
            return false;
        }
        // An empty value is accepted with the flag set and the folder text left empty, unlike
        // -temp, which refuses it.
        if (options_.cacheFolder.empty()) return true;
        // The resolved location is used for this check only; the record keeps the text. A name
        // that cannot be resolved becomes an ordinary option error, while other exceptions leave
        // the parser.
        try {
            return RefuseFileForFolder(
                "cache folder", ResolveFolderOption(toolFolder_, "-cache", options_.cacheFolder));
        } catch (const FailureInContext& refusal) {
            return Error(refusal.GetMessageText());
        }
    }
    bool Verbose() {
        SetVerbose();
        return true;
    }
    bool Debug() {
        options_.debug = true;
        // Takes effect when the argument is reached, so options to its left have already been
        // handled without it.
        log_.SetDebugEcho(DebugEcho::On);
        SetVerbose();
        return true;
    }
    bool LogRetention();
    bool DebugLogRetention();
    bool Timeout();
    bool SkipCacheCheck() {
        options_.skipCacheCheck = true;
        return true;
    }
    bool FSource() {
        return FilterValue(&MenduleFilter::SetSources,
                           "-fsource must be used with source value or source values.");
    }
    bool FSourceId() {
        return FilterValue(&MenduleFilter::SetSourceIds,
                           "-fsourceid must be used with sourceid value or sourceid values.");
    }
    bool FCategory() {
        return FilterValue(&MenduleFilter::SetCategories,
                           "-fcategory must be used with category value or category values.");
    }
    bool FCve() {
        return FilterValue(&MenduleFilter::SetCveIds,
                           "-fcve must be used with CVE value or CVE values.");
    }
    bool FSeverity() {
        return FilterValue(&MenduleFilter::SetSeverities,
                           "-fseverity must be used with Severity value or Seveirty values.");
    }
    bool FProduct() {
        return FilterValue(&MenduleFilter::SetProducts,
                           "-fproduct must be used with Product value or Product values.");
    }
    // Takes no value but still counts as a filter option, so "-status -includecorrupt" is refused
    // by the combination rules.
    bool IncludeCorrupt() {
        options_.filter.SetIncludeCorrupt();
        return Flag(OptionFlag::FilterGiven);
    }
    bool IncludeSuperseded() {
        options_.filter.SetIncludeSuperseded();
        return Flag(OptionFlag::FilterGiven);
    }
    bool FDays();
    bool CheckMendule() { return Flag(OptionFlag::CheckMendule); }
    bool CheckManual() { return Flag(OptionFlag::CheckManual); }
    bool Resync() { return Flag(OptionFlag::Resync); }
    bool Status() { return Flag(OptionFlag::Status); }
    bool Temp();
    bool NoGather() { return Flag(OptionFlag::NoGather); }
    bool Fips() { return Flag(OptionFlag::Fips); }
    bool TlsCipherList();
    bool AllowEmptySite() { return Flag(OptionFlag::AllowEmptySite); }
    bool ReplaceUrl() { return Flag(OptionFlag::ReplaceUrl); }
    bool CliGather() { return Flag(OptionFlag::CliGather); }

    std::span<const std::string> arguments_;
    // Index of the argument being handled. Only NextValue moves it within a handler; Run moves it
    // between options.
    std::size_t cursor_ = 0;
    const FileLocation& toolFolder_;
    ToolLogger& log_;
    CommandLineOptions options_;
};

// In the order of comparison.
const Parser::Option Parser::kOptions[] = {
    {"-usehttps", Match::Exact, &Parser::UseHTTPS},
    {"-no-usehttps", Match::Exact, &Parser::NoUseHTTPS},
    {"-proxy", Match::Exact, &Parser::Proxy},
    {"-cacert", Match::Exact, &Parser::CACert},
    {"-noverify", Match::Exact, &Parser::NoVerify},
    {"-remotedir", Match::Exact, &Parser::RemoteDir},
    {"-help", Match::Exact, &Parser::Help},
    {"-helpfilter", Match::Exact, &Parser::HelpFilter},
    {"-run", Match::Exact, &Parser::RunFlag},
    {"-log", Match::Exact, &Parser::Log},
    {"-site", Match::AnyCase, &Parser::Site},
    {"-createfilelist", Match::AnyCase, &Parser::CreateFileList},
    {"-createmanuallist", Match::AnyCase, &Parser::CreateManualList},
    {"-createfilterlist", Match::AnyCase, &Parser::CreateFilterList},
    {"-file", Match::AnyCase, &Parser::File},
    {"-download", Match::AnyCase, &Parser::Download},
    {"-cache", Match::AnyCase, &Parser::Cache},
    {"-v", Match::Exact, &Parser::Verbose},
    {"-verbose", Match::Exact, &Parser::Verbose},
    {"-debug", Match::AnyCase, &Parser::Debug},
    {"-logretention", Match::AnyCase, &Parser::LogRetention},
    {"-debuglogretention", Match::AnyCase, &Parser::DebugLogRetention},
    {"-dlr", Match::AnyCase, &Parser::DebugLogRetention},
    {"-timeout", Match::AnyCase, &Parser::Timeout},
    {"-skipcachecheck", Match::AnyCase, &Parser::SkipCacheCheck},
    {"-fsource", Match::AnyCase, &Parser::FSource},
    {"-fsourceid", Match::AnyCase, &Parser::FSourceId},
    {"-fcategory", Match::AnyCase, &Parser::FCategory},
    {"-fcve", Match::AnyCase, &Parser::FCve},
    {"-fseverity", Match::AnyCase, &Parser::FSeverity},
    {"-fproduct", Match::AnyCase, &Parser::FProduct},
    {"-includecorrupt", Match::AnyCase, &Parser::IncludeCorrupt},
    {"-includesuperseded", Match::AnyCase, &Parser::IncludeSuperseded},
    {"-fdays", Match::AnyCase, &Parser::FDays},
    {"-checkmendule", Match::AnyCase, &Parser::CheckMendule},
    {"-checkmanual", Match::AnyCase, &Parser::CheckManual},
    {"-resync", Match::AnyCase, &Parser::Resync},
    {"-status", Match::AnyCase, &Parser::Status},
    {"-temp", Match::Exact, &Parser::Temp},
    {"-nogather", Match::AnyCase, &Parser::NoGather},
    {"-fips", Match::AnyCase, &Parser::Fips},
    {"-tlscipherlist", Match::AnyCase, &Parser::TlsCipherList},
    {"-allowemptysite", Match::AnyCase, &Parser::AllowEmptySite},
    {"-replaceurl", Match::AnyCase, &Parser::ReplaceUrl},
    {"-cligather", Match::AnyCase, &Parser::CliGather},
};

CommandLineOptions Parser::Run() {
    for (cursor_ = 0; cursor_ < arguments_.size(); ++cursor_) {
        const std::string& argument = arguments_[cursor_];
        const Option* found = nullptr;
        // Whole names are compared, so "-sit" does not match "-site", and the first matching row
        // wins.
        for (const Option& option : kOptions) {
            const bool matches = option.match == Match::Exact
                                     ? argument == option.name
                                     : EqualIgnoringCase(argument, option.name);
            if (matches) {
                found = &option;
                break;
            }
        }
        // A stray value ends up here as well: in "-run now", -run takes no value, so "now" is
        // looked up as an option, is not found and stops the parsing.
        const bool accepted =
            found ? (this->*(found->handler))()
                  : Error(LiteralFormatText("Unknown option: {opt} ignored.").Append(argument));
        if (!accepted) {
            // What was recorded so far is kept and later arguments are not looked at. Callers have
            // to test ok before using the rest.
            options_.ok = false;
            break;
        }
    }
    // A member is not moved on return by itself; without the explicit move the whole record would
    // be copied.
    return std::move(options_);
}

bool Parser::Download() {
    options_.Set(OptionFlag::Download);
    const std::optional<std::string> text = NextValue();
    // The count is optional: "-download -site x" keeps the default of 2. Any following argument
    // without a leading "-" is taken as the count, so "-download list.txt" is an error.
    if (!text) return true;
    const std::optional<std::int32_t> count = ReadNumber(*text);
    if (!count) {
        return Error(LiteralFormatText("Simultaneous download count {value} is not a number.")
                         .Append(*text));
    }
    // Stored first and corrected below when out of range: 12 becomes 8 and 0 becomes 1, each with
    // a notice. An empty argument reads as 0 and so also becomes 1.
    options_.downloadCount = *count;
    if (*count > kMaximumDownloadCount) {
        options_.downloadCount = kMaximumDownloadCount;
        Notice(LiteralFormatText(
                   "Simultaneous download count {value} is too large. {newvalue} assumed.")
                   .Append(NumberText(*count))
                   .Append(NumberText(kMaximumDownloadCount)));
    } else if (*count == 0) {
        // Zero is the only value that can be too small, as ReadNumber never gives a negative one.
        options_.downloadCount = 1;
        Notice(LiteralFormatText("Simultaneous download count {value} is too small. 1 assumed.")
                   .Append(NumberText(*count)));
    }
    return true;
}

bool Parser::LogRetention() {
    std::string text;
    if (!TakeValue(text, "-logRetention must be used with number of days to keep log files.")) {
        return false;
    }
    const std::optional<std::int32_t> days = ReadNumber(text);
    if (!days) {
        return Error(
            LiteralFormatText("Number of days to keep logs {value} is not a number.").Append(text));
    }
    options_.logRetentionDays = *days;
    // Only 1 and 2 are replaced, by 30. Zero is kept as given, as is everything from 3 upwards.
    if (*days == 1 || *days == 2) {
        options_.logRetentionDays = kDefaultLogRetention;
        Notice(LiteralFormatText(
                   "Number of days to keep logs {value} is too small. Default {def} used.")
                   .Append(NumberText(*days))
                   .Append(NumberText(kDefaultLogRetention)));
    }
    return true;
}

// Serves both -debuglogretention and the short -dlr.
bool Parser::DebugLogRetention() {
    std::string text;
    if (!TakeValue(
            text, "-debugLogRetention must be used with number of days to keep debug log files.")) {
        return false;
    }
    const std::optional<std::int32_t> days = ReadNumber(text);
    if (!days) {
        return Error(LiteralFormatText("Number of days to keep debug logs {value} is not a number.")
                         .Append(text));
    }
    options_.debugLogRetentionDays = *days;
    // Unlike the ordinary logs, 2 days are accepted here; only 1 is replaced, by 10.
    if (*days == 1) {
        options_.debugLogRetentionDays = kDefaultDebugLogRetention;
        // Reported as an error although the value is replaced and parsing goes on.
        Error(LiteralFormatText(
                  "Number of days to keep debug logs {value} is too small. Default {def} used.")
                  .Append(NumberText(*days))
                  .Append(NumberText(kDefaultDebugLogRetention)));
    }
    return true;
}

bool Parser::Timeout() {
    std::string text;
    if (!TakeValue(text, "-timeout must be used with number of seconds to time out.")) return false;
    const std::optional<std::int32_t> seconds = ReadNumber(text);
    if (!seconds) {
        return Error(LiteralFormatText("Timeout value {value} is not a number.").Append(text));
    }
    // Zero passes and is stored, which equals the initial value, so it also cancels an earlier
    // -timeout.
    if (*seconds != 0 && (*seconds < kMinimumTimeout || *seconds > kMaximumTimeout)) {
        // The text is shown as typed, because the number may have been capped: a value of twenty
        // digits would otherwise appear as 2147483647.
        Notice(LiteralFormatText("Timeout value {timeout} is out of range ({min} to {max}).")
                   .Append(text)
                   .Append(NumberText(kMinimumTimeout))
                   .Append(NumberText(kMaximumTimeout)));
        // Although the message goes out as a notice, the value is not replaced, and parsing ends
        // here with ok false.
        return false;
    }
    options_.timeoutSeconds = *seconds;
    return true;
}

bool Parser::FDays() {
    std::string text;
    if (!TakeValue(text, "-fdays must be used with number of days.")) return false;
    options_.Set(OptionFlag::FilterGiven);
    const std::optional<std::int32_t> days = ReadNumber(text);
    if (!days)
        return Error(LiteralFormatText("Number of days {days} is not a number.").Append(text));
    // An empty argument arrives here as 0 days, since ReadNumber takes the empty text as 0.
    options_.filter.SetDays(*days);
    return true;
}

bool Parser::Temp() {
    constexpr std::string_view kMissing =
        "-temp must be used with a folder name used as temporary folder.";
    std::string text;
    if (!TakeValue(text, kMissing)) return false;
    options_.Set(OptionFlag::Temp);
    // An empty value would name the tool folder itself, as no folder name can.
    if (text.empty()) return Error(kMissing);
    try {
        // The resolved location goes into the record, not the text, so FindRefusedCombination can
        // compare it with the cache folder directly.
        options_.temporaryFolder = ResolveTemporaryRoot(toolFolder_, text, log_);
    } catch (const FailureInContext& refusal) {
        return Error(refusal.GetMessageText());
    }
    const FileLocation& folder = *options_.temporaryFolder;
    // An existing folder is accepted at once. Otherwise the next two lines tell the causes apart:
    // a file at that path gives "is not a folder", and nothing there gives "does not exist". The
    // folder is not created here.
    if (FolderExists(folder)) return true;
    if (!RefuseFileForFolder("temporary folder", folder)) return false;
    return Error(LiteralFormatText("Specified temporary folder {temp} does not exist.")
                     .Append(folder.GetText()));
}

bool Parser::TlsCipherList() {
    std::optional<std::string> list = NextValue();
    // Drops the list of an earlier -tlscipherlist, so a failing repeat does not leave the old text
    // in the record.
    options_.tlsCipherList.clear();
    // The missing value is tested first, because the second condition dereferences it.
    if (!list || !MatchesCipherListPattern(*list)) return Error(kInvalidCipherList);
    try {
        // The pattern judges only the form, so a well-formed list can still be refused here by an
        // exception. The call comes before the move below, which empties the local text.
        SetTLSCipherList(*list);
    } catch (const InvalidTLSCipherList&) {
        return Error(kInvalidCipherList);
    }
    options_.tlsCipherList = std::move(*list);
    // Set only after the list was accepted, whereas FlagWithValue sets its flag before looking for
    // the value.
    return Flag(OptionFlag::TlsCipherList);
}

}  // namespace

bool MatchesCipherListPattern(std::string_view list) {
    // The pattern takes only graphic ASCII bytes; others are refused before the matcher,
    // which cannot convert a text that is not UTF-8.
    const CharacterClass& graphic = GetAsciiGraphicSet();
    // "HIGH:" followed by the byte 0xff stops here and is refused without an exception. An empty
    // list passes this test, but the pattern needs at least one character and refuses it.
    if (!std::ranges::all_of(list, [&graphic](char byte) { return graphic.Contains(byte); })) {
        return false;
    }
    // "+-_" in the brackets is the range from "+" to "_", not three characters.
    URegex pattern("[!+-_a-zA-Z0-9.@]+(:[@!+-_a-zA-Z0-9.@]+)*");
    // That range runs from 0x2B to 0x5F and so takes in "-" (0x2D), ":" (0x3A) and "=" (0x3D). "!"
    // (0x21) lies below it and has to be listed separately for entries such as "!MD5".
    return pattern.Matches(list);
}

CommandLineOptions ParseCommandLine(std::span<const std::string> arguments,
                                    const FileLocation& toolFolder, ToolLogger& log) {
    // The parser lives only for this statement, so its references to the caller's arguments,
    // folder and log end with the call.
    return Parser(arguments, toolFolder, log).Run();
}

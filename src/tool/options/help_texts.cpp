/*
 * Holds the help and usage texts as constants and prints them through the log's console messages.
 * Texts with a {_crlf} or a value to fill in pass through LiteralFormatText and FormatText first,
 * while plain ones go to the log directly. The usage lines come from a table of titles and option
 * patterns that PrintUsage joins with the command name, and PrintHelp prints the long explanations
 * before handing over to PrintUsage. No state is kept between calls.
 */
#include "tool/options/help_texts.h"

#include "foundation/templates/message_template.h"

namespace {

// Indents the command under its title in the usage lines.
constexpr std::string_view kLead = "  ";

// Line breaks inside the texts are written as the placeholder {_crlf}, so a constant that contains
// one must be printed through Print or another FormatText call; sent to the log directly, it would
// show the placeholder itself.
constexpr std::string_view kPurpose =
    "This tool is meant to enable the Norlund Corvane Server to gather new Norlund "
    "Corvane{_crlf}"
    "content when not connected to the internet.";

constexpr std::string_view kTwoUsages = "There are two major usage:";

// The two items match the two step-by-step texts that follow, kRequestRoad and kSiteListRoad, in
// the same order. This text ends with a {_crlf} of its own, as kSiteListRoad does and kRequestRoad
// does not.
constexpr std::string_view kUsages =
    "- You can create ferrio request on your Corvane server,{_crlf}"
    "  Move the request to internet facing machine and gather sites to{_crlf}"
    "  FerrioResponse, and then{_crlf}"
    "  Move the response back to your Corvane server and import the response.{_crlf}"
    "Or,{_crlf}"
    "- You can create a list of sites without{_crlf}"
    "  accessing your Corvane server, Customize site list,{_crlf}"
    "  Gather sites based on the customized list and download files, and then{_crlf}"
    "  Move the response back to your Corvane server and import the response.{_crlf}";

constexpr std::string_view kRequestRoad =
    "-------------------------------------------------------------{_crlf}"
    "To begin with creating ferrio request,{_crlf}"
    "1) Run the tool on your Corvane server to create a request and a copy of the tool{_crlf}"
    "   in the specified folder.{_crlf}"
    "2) Bring the created ferrio tool folder to a computer that has access to the{_crlf}"
    "   internet and run the tool to exchange the ferrio request file for an ferrio{_crlf}"
    "   response file.{_crlf}"
    "3) Then take the response and the tool back to the Corvane Server computer and{_crlf}"
    "   run the tool to import the response.";

constexpr std::string_view kSiteListRoad =
    "-------------------------------------------------------------{_crlf}"
    "To begin with creating list of sites,{_crlf}"
    "1) Create a file containing list of sites{_crlf}"
    "   then specify what you want to do with each site in that list.{_crlf}"
    "2) Using customized list of sites, do one of following:{_crlf}"
    "  2-1) Gather only site contents.{_crlf}"
    "  2-2) Gather site contents and download files, or{_crlf}"
    "  2-3) Gather site contents and create list of files to download.{_crlf}"
    "       Edit list of files to select files you want to download{_crlf}"
    "       then download files using edited list of files.{_crlf}"
    "3) Take the response and files downloaded (if any) to your Corvane server{_crlf}"
    "   and run the tool to import the gathered site contents.{_crlf}";

// One usage message. An empty pattern marks an entry whose title is printed alone, without a
// command line below it.
struct UsageEntry {
    std::string_view title;
    std::string_view pattern;
};

// Entries are printed in this order. Each non-empty pattern starts with a blank because it is
// attached directly to the command name: with the name "tool", the first entry gives its title and
// then "  tool -site file [-proxy ...". Without that blank the name and the first option would run
// together.
constexpr UsageEntry kUsageEntries[] = {
    {"To gather sites based on site list",
     " -site file [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] "
     "[-fips] [-tlscipherlist list] [-allowEmptySite] [-timeout seconds]"},
    {"To gather sites based on site list, and download files",
     " -site file -download [ filter condition ] [-cache path][-proxy "
     "[user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] "
     "[-tlscipherlist list][-allowEmptySite] [-timeout seconds]"},
    {"To gather sites based on site list, and create file list to download",
     " -site file -createFilelist filelist [ filter condition ] [-proxy "
     "[user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] "
     "[-tlscipherlist list] [-allowEmptySite] [-timeout seconds]"},
    {"To download files from file list",
     " -download [ maxjobs ] -file filelist [-cache path] [-proxy [user:password@]host[:port]] "
     "[-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list] [-timeout seconds]"},
    {"To create file list of manual download files",
     " -site file -createManualList manualList [-proxy [user:password@]host[:port]] "
     "[-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list]"},
    // The filter hint stands between the entries as a message of its own.
    {"For filter condition, use -helpfilter", ""},
    {"To use in compatibility GUI mode",
     " [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] "
     "[-tlscipherlist list]"},
};

// Print supplies no values, so {_crlf} is the only placeholder this text may use. The double
// quotes it recommends make the shell pass "Critical, Important" as one argument, which the parser
// then splits at the comma; unquoted, the part after the blank would arrive as an argument of its
// own.
constexpr std::string_view kFilterHelp =
    "Filter can be used to reduce number of files to download, indirectly by{_crlf}"
    "selecting mendules. The files referenced with selected mendules will be used{_crlf}"
    "to download or create file list.{_crlf}"
    "{_crlf}"
    "Filtering Options:{_crlf}"
    "-fSource   : Provider of modules, such as Corvane{_crlf}"
    "-fSourceId : ID specified by the provider.{_crlf}"
    "-fCve      : CVE ID like CVE2016-0402{_crlf}"
    "-fCategory : Category such as Update or Hotfix{_crlf}"
    "-fSeverity : Severity like Critical, Important or Low{_crlf}"
    "-fProduct  : Product name. Patches for Windows sites only.{_crlf}"
    "-fDays     : number of days in which Mendule has been modified.{_crlf}"
    "{_crlf}"
    "If you want to know valid values for filtering options (except for -fDays), use{_crlf}"
    "-createFilterList option to create a list of values for filtering.{_crlf}"
    "{_crlf}"
    "NOTE:{_crlf}"
    "Filter option keyword is not case sensitive, but filter value is case sensitive.{_crlf}"
    "For filter options other than -fDays and -fProduct, you can specify multiple{_crlf}"
    "values separated by comma.{_crlf}"
    "When you specify multiple values, or when a value contains space, surround that{_crlf}"
    "value or values with double quote, for example -fSeverity \"Critical, Important\"";

// For texts that need no value beyond {_crlf}. The formatted result is a temporary that lives
// until the end of the statement, so its view is used inside the call and not kept.
void Print(std::string_view text, ToolLogger& log) {
    log.PrintConsoleMessage(FormatText(LiteralFormatText(text)).view());
}

}  // namespace

void PrintHelp(std::string_view commandName, ToolLogger& log) {
    // The order carries meaning: kTwoUsages announces the two items of kUsages, and the two road
    // texts then explain them step by step. The filter text is left out here; an entry in the
    // usage table points to -helpfilter for it.
    for (std::string_view text : {kPurpose, kTwoUsages, kUsages, kRequestRoad, kSiteListRoad}) {
        Print(text, log);
    }
    PrintUsage(commandName, log);
}

void PrintUsage(std::string_view commandName, ToolLogger& log) {
    log.PrintConsoleMessage("Usage:");
    for (const UsageEntry& entry : kUsageEntries) {
        // Without this branch the filter hint would be followed by a line with nothing but the
        // command name, which reads like a usage of its own.
        if (entry.pattern.empty()) {
            log.PrintConsoleMessage(entry.title);
            continue;
        }
        // Append takes values without names, so their order must follow the placeholders: title,
        // lead, cmdName, pattern. {_crlf} stands between the first two but gets no value. A
        // placeholder added to the text needs its Append at the same position.
        log.PrintConsoleMessage(
            FormatText(LiteralFormatText("{title}{_crlf}{lead}{cmdName}{pattern}")
                           .Append(entry.title)
                           .Append(kLead)
                           .Append(commandName)
                           .Append(entry.pattern))
                .view());
    }
}

void PrintFilterHelp(ToolLogger& log) { Print(kFilterHelp, log); }

// Only the command name is filled in, exactly as the caller passes it.
void PrintUsageHint(std::string_view commandName, ToolLogger& log) {
    log.PrintConsoleMessage(
        FormatText(
            LiteralFormatText("For usage and options, use {cmdName} -help").Append(commandName))
            .view());
}

void PrintCannotDetermine(std::string_view commandName, ToolLogger& log) {
    // Two separate messages, each formatted with its own copy of the command name. The second is a
    // single literal built from adjacent pieces, so a blank at the end of a piece is what
    // separates the words across the joint.
    log.PrintConsoleMessage(
        FormatText(LiteralFormatText("Cannot determine what to do.  Please use {cmdName} -help")
                       .Append(commandName))
            .view());
    log.PrintConsoleMessage(
        FormatText(
            LiteralFormatText("Please note that {cmdName} is now a command line tool to make "
                              "it possible to use in a batch or automation.{_crlf}To see "
                              "available options, please use -help option. To create "
                              "FerrioRequest.xml on the Corvane server, use -remote option.")
                .Append(commandName))
            .view());
}

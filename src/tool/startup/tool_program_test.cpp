// The built program run from outside in a scratch tool folder: help texts, value checks,
// combination rules, the roads' preconditions and the exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tool/startup/tool_folder_fixture.h"

namespace {

using tool_test_support::kBanner;
using tool_test_support::ProgramResult;
using tool_test_support::RunAs;
using tool_test_support::ToolFolder;

// In the tables below it goes with exit code 2 and with no other. It is a std::string, not a
// literal, so that rows can join it to other text with +.
const std::string kHint = "For usage and options, use ./ferrio -help\n";

// The whole text that -help writes after the banner, compared character by character, so line
// breaks and spacing count and a change to the tool's help needs the same change here. The text
// starts right behind the opening parenthesis, since a line break there would become part of it,
// and its last line break is expected output.
const std::string kHelp =
    R"(This tool is meant to enable the Norlund Corvane Server to gather new Norlund Corvane
content when not connected to the internet.
There are two major usage:
- You can create ferrio request on your Corvane server,
  Move the request to internet facing machine and gather sites to
  FerrioResponse, and then
  Move the response back to your Corvane server and import the response.
Or,
- You can create a list of sites without
  accessing your Corvane server, Customize site list,
  Gather sites based on the customized list and download files, and then
  Move the response back to your Corvane server and import the response.

-------------------------------------------------------------
To begin with creating ferrio request,
1) Run the tool on your Corvane server to create a request and a copy of the tool
   in the specified folder.
2) Bring the created ferrio tool folder to a computer that has access to the
   internet and run the tool to exchange the ferrio request file for an ferrio
   response file.
3) Then take the response and the tool back to the Corvane Server computer and
   run the tool to import the response.
-------------------------------------------------------------
To begin with creating list of sites,
1) Create a file containing list of sites
   then specify what you want to do with each site in that list.
2) Using customized list of sites, do one of following:
  2-1) Gather only site contents.
  2-2) Gather site contents and download files, or
  2-3) Gather site contents and create list of files to download.
       Edit list of files to select files you want to download
       then download files using edited list of files.
3) Take the response and files downloaded (if any) to your Corvane server
   and run the tool to import the gathered site contents.

Usage:
To gather sites based on site list
  ./ferrio -site file [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list] [-allowEmptySite] [-timeout seconds]
To gather sites based on site list, and download files
  ./ferrio -site file -download [ filter condition ] [-cache path][-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list][-allowEmptySite] [-timeout seconds]
To gather sites based on site list, and create file list to download
  ./ferrio -site file -createFilelist filelist [ filter condition ] [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list] [-allowEmptySite] [-timeout seconds]
To download files from file list
  ./ferrio -download [ maxjobs ] -file filelist [-cache path] [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list] [-timeout seconds]
To create file list of manual download files
  ./ferrio -site file -createManualList manualList [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list]
For filter condition, use -helpfilter
To use in compatibility GUI mode
  ./ferrio [-proxy [user:password@]host[:port]] [-usehttps|-no-usehttps] [-cacert path] [-fips] [-tlscipherlist list]
)";

// The text of -helpfilter, compared whole like kHelp. Double quotes may stand in it unescaped, but
// a quote directly after a closing parenthesis would end the raw string early.
const std::string kFilterHelp =
    R"(Filter can be used to reduce number of files to download, indirectly by
selecting mendules. The files referenced with selected mendules will be used
to download or create file list.

Filtering Options:
-fSource   : Provider of modules, such as Corvane
-fSourceId : ID specified by the provider.
-fCve      : CVE ID like CVE2016-0402
-fCategory : Category such as Update or Hotfix
-fSeverity : Severity like Critical, Important or Low
-fProduct  : Product name. Patches for Windows sites only.
-fDays     : number of days in which Mendule has been modified.

If you want to know valid values for filtering options (except for -fDays), use
-createFilterList option to create a list of values for filtering.

NOTE:
Filter option keyword is not case sensitive, but filter value is case sensitive.
For filter options other than -fDays and -fProduct, you can specify multiple
values separated by comma.
When you specify multiple values, or when a value contains space, surround that
value or values with double quote, for example -fSeverity "Critical, Important"
)";

// The interactive mode without a terminal (these runs have no input): it names the
// option of the step the empty tool folder calls for and ends with 1, without the
// success message.
const std::string kInteractiveWithoutTerminal;
// Standard error of such a run. Rows also use it to show that their options were accepted: the run
// got past the checks and failed only for want of a terminal.
const std::string kInteractiveWithoutTerminalError =
    "ERROR: The interactive mode needs a terminal. Without a terminal, run the tool with "
    "-remotedir FOLDER to create the request in FOLDER/ferrio.\n";

// A download from a file list that is missing: the cache is checked before the list is
// read.
const std::string kCacheChecked =
    "-cache not specified. \"-cache cache\" assumed.\nCache Folder: {dir}/cache.\n"
    "Checking cache folder... This could take long time when you have large number of "
    "files.\nCache check completed.\n";
// The failure is told twice, first as the step that could not be done, then as the file error
// beneath it. The rows give the list as plain list.txt; {dir}/list.txt here shows that a relative
// name is resolved into the tool folder.
const std::string kListMissing =
    "ERROR: Could not download the files of the file list {dir}/list.txt into the cache folder "
    "{dir}/cache: {dir}/list.txt does not exist.\n"
    "ERROR: File I/O error occured: 2 File error \"class FileNotFoundError\" on "
    "\"{dir}/list.txt\" : \"Windows Error 0x2: The system cannot find the file specified.\"\n";

// One run and what is expected of it. Rows fill the fields by position, so a field put in the
// middle would shift the values of the rows.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // In the tables 2 stands for a run refused over its options, inputs or folder, 1 for a run
    // that failed later on, and 0 for one that ended well, help included.
    int exitCode;
    // What follows the banner on standard output, and standard error; "{dir}" stands for
    // the tool folder.
    std::string out;
    std::string err;
};

// Puts the folder's path in place of each "{dir}", in arguments and in expected texts alike: with
// the folder /tmp/t, "{dir}/list.txt" becomes "/tmp/t/list.txt". Text without the mark comes back
// unchanged.
std::string WithFolder(std::string text, const ToolFolder& tool) {
    const std::string folder = tool.Path();
    // Each round searches from the start again and the loop ends when no mark is left, which
    // relies on the folder's own path not containing "{dir}".
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}")) {
        text.replace(at, 5, folder);
    }
    return text;
}

// Runs each row in a tool folder of its own, so that logs, database and cache left by one run
// cannot change what the next one prints. The checks are EXPECT, so a failing row is reported
// under its name and the rest still run.
void ExpectRuns(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder folder;
        std::filesystem::create_directory(folder.Join("cache"));
        // A list with a single blank line exists and can be read but names no site. The tool
        // reports the line as invalid and goes on to "No sites to gather.", which lets rows take
        // the site road without network access.
        std::ofstream(folder.Join("sites.txt")) << "\n";
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments) {
            arguments.push_back(WithFolder(argument, folder));
        }
        const ProgramResult result = folder.Run(arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, std::string(kBanner) + WithFolder(c.out, folder));
        EXPECT_EQ(result.err, WithFolder(c.err, folder));
    }
}

// Where -help stands decides. After -help an unknown option is still reported, yet help is shown
// and the run ends with 0; an unknown option in front of -help ends the run with 2 and the hint.
// Combination rules do not count once help is asked for, or -run with -remotedir would be refused.
// -Help is unknown, whereas -SITE and -DebugLogRetention, in other rows, are accepted with
// capitals.
TEST(ToolProgram, HelpTextsAreExactAndEndTheRunWithZero) {
    ExpectRuns({
        {"help", {"-help"}, 0, kHelp, ""},
        {"helpfilter", {"-helpfilter"}, 0, kFilterHelp, ""},
        {"help wins over a refused combination",
         {"-help", "-run", "-remotedir", "x"},
         0,
         kHelp,
         ""},
        {"help before an unknown option",
         {"-help", "-bogus"},
         0,
         kHelp,
         "ERROR: Unknown option: -bogus ignored.\n"},
        {"unknown option before help",
         {"-bogus", "-help"},
         2,
         kHint,
         "ERROR: Unknown option: -bogus ignored.\n"},
        {"help is matched exactly", {"-Help"}, 2, kHint, "ERROR: Unknown option: -Help ignored.\n"},
    });
}

// The time-out is tried one step outside each limit: 29 and 3601 for a range of 30 to 3600. A
// value that starts with a minus sign counts as the next option, so "-timeout -5" is a time-out
// without its value, while "-download -5", where the count may be left out, is an unknown option
// -5.
TEST(ToolProgram, OptionValuesAreCheckedWithTheirMessages) {
    // A retention that is too small does not end the run: the default replaces it, and the run,
    // having no road option, goes on to the interactive mode. It then ends with 1 for want of a
    // terminal, not with 2 and the hint.
    const std::string gui = kInteractiveWithoutTerminal;
    const std::string guiError = kInteractiveWithoutTerminalError;
    // The download counts show how digits are read: "00012" is 12, 99999999999 stops at 2147483647
    // rather than wrapping round, and an empty text is 0. Each is then brought to the nearer end
    // of 1 to 8 and the run goes on as far as the missing list. The cipher rows add -usehttps,
    // with which -tlscipherlist is allowed, so that the list itself is the only ground for
    // refusal.
    ExpectRuns({
        {"time-out too small",
         {"-timeout", "29"},
         2,
         "Timeout value 29 is out of range (30 to 3600).\n" + kHint,
         ""},
        {"time-out too large",
         {"-timeout", "3601"},
         2,
         "Timeout value 3601 is out of range (30 to 3600).\n" + kHint,
         ""},
        {"time-out not a number",
         {"-timeout", "+5"},
         2,
         kHint,
         "ERROR: Timeout value +5 is not a number.\n"},
        {"time-out missing",
         {"-timeout", "-5"},
         2,
         kHint,
         "ERROR: -timeout must be used with number of seconds to time out.\n"},
        {"download count too large",
         {"-download", "00012", "-file", "list.txt"},
         1,
         "Simultaneous download count 12 is too large. 8 assumed.\n" + kCacheChecked,
         kListMissing},
        {"download count saturates",
         {"-download", "99999999999", "-file", "list.txt"},
         1,
         "Simultaneous download count 2147483647 is too large. 8 assumed.\n" + kCacheChecked,
         kListMissing},
        {"download count of an empty text",
         {"-download", "", "-file", "list.txt"},
         1,
         "Simultaneous download count 0 is too small. 1 assumed.\n" + kCacheChecked,
         kListMissing},
        {"download count not a number",
         {"-download", "x"},
         2,
         kHint,
         "ERROR: Simultaneous download count x is not a number.\n"},
        {"download then a negative number",
         {"-download", "-5"},
         2,
         kHint,
         "ERROR: Unknown option: -5 ignored.\n"},
        {"log retention too small",
         {"-logretention", "2"},
         1,
         "Number of days to keep logs 2 is too small. Default 30 used.\n" + gui,
         guiError},
        {"log retention missing",
         {"-logRetention"},
         2,
         kHint,
         "ERROR: -logRetention must be used with number of days to keep log files.\n"},
        {"debug log retention too small",
         {"-dlr", "1"},
         1,
         gui,
         "ERROR: Number of days to keep debug logs 1 is too small. Default 10 used.\n" + guiError},
        {"debug log retention not a number",
         {"-DebugLogRetention", "1x"},
         2,
         kHint,
         "ERROR: Number of days to keep debug logs 1x is not a number.\n"},
        {"site without its file",
         {"-site", "-download"},
         2,
         kHint,
         "ERROR: -site must be used with the name of site list file.\n"},
        {"both HTTPS choices",
         {"-usehttps", "-no-usehttps"},
         2,
         kHint,
         "ERROR: -usehttps and -no-usehttps are alternative options\n"},
        {"empty CA file",
         {"-cacert", "", "-download", "-file", "list.txt"},
         2,
         kHint,
         "ERROR: -cacert must be used with certificate file name.\n"},
        {"cipher list that selects no cipher",
         {"-tlscipherlist", "NOSUCHCIPHER", "-usehttps"},
         2,
         kHint,
         "ERROR: -tlscipherlist must be used with valid TLS cipher list.\n"},
        {"cipher list with a blank",
         {"-tlscipherlist", "HIGH !aNULL", "-usehttps"},
         2,
         kHint,
         "ERROR: -tlscipherlist must be used with valid TLS cipher list.\n"},
        {"filter days not a number",
         {"-fdays", "x"},
         2,
         kHint,
         "ERROR: Number of days x is not a number.\n"},
        {"missing temporary folder",
         {"-temp", "nothere", "-run"},
         2,
         "Temporary Folder: {dir}/nothere.\n" + kHint,
         "ERROR: Specified temporary folder {dir}/nothere does not exist.\n"},
    });
}

// The rules have an order, and the first one broken gives the message. Row 6 shows it: -resync
// with -fips also breaks the rule of row 15, since neither -usehttps nor -download is there, yet
// the message is that of -resync. A row for a later rule must therefore satisfy the earlier ones:
// row 18 gives -site and -download, so that the rules of rows 14 and 17 do not answer first.
TEST(ToolProgram, CombinationRulesRefuseWithTheirMessages) {
    const auto refused = [](const char* name, std::vector<std::string> arguments,
                            std::string message) {
        return Case{name, std::move(arguments), 2, kHint, "ERROR: " + message + "\n"};
    };
    // Rows 20 and 21 are written out because -temp and -cache announce their folders on standard
    // output before the combination is refused. Row 21 ends without the hint, and gives one folder
    // in two spellings, relative for -cache and absolute for -temp.
    ExpectRuns({
        refused("1", {"-remotedir", "x", "-run"},
                "-remotedir cannot be used with -run, -createfilelist, -file, -download, "
                "-checkmanual, -checkmendule, -resync or -timeout."),
        refused("2", {"-run", "-timeout", "30"},
                "-run cannot be used with -createfilelist, -file, -download, -checkmanual, "
                "-checkmendule, -resync or -timeout."),
        refused("3", {"-checkmanual", "-resync"},
                "-checkmanual cannot be specified with -resync, -download, -createfilelist or "
                "-timeout."),
        refused("4", {"-checkmendule", "-file", "f"},
                "-checkmendule cannot be specified with -resync, -download, -createfilelist, "
                "-file or -timeout."),
        refused("5", {"-resync", "-site", "sites.txt"},
                "-resync affects all files of all sites and cannot be specified with -site."),
        refused("6", {"-resync", "-fips"},
                "-resync cannot be specified with -download, -createfilelist, -file, -fips, "
                "-tlscipherlist or -timeout."),
        refused("7", {"-status", "-site", "sites.txt"},
                "-status cannot be used with -createfilelist, -file, -site, -download, -resrync "
                "or -timeout."),
        refused("8", {"-fcve", "CVE-1", "-status"},
                "Mendule filtering options are not valid with -file, -status or -resync."),
        refused("9", {"-createfilelist", "f"}, "-site option required."),
        refused("10", {"-download"}, "-download requires -site or -file option."),
        refused("11", {"-file", "f"}, "-file must be used with -download."),
        refused("12", {"-cache", "c", "-run"},
                "-cache is not valid with -createfilelist, -status, -run or -remote."),
        refused("13", {"-noverify"}, "-noverify can be used only with -download."),
        refused("14", {"-site", "sites.txt", "-nogather"},
                "-nogather can be used only with -site and -download."),
        refused("15", {"-fips"}, "-fips can be used only with -usehttps or -download."),
        refused("16", {"-tlscipherlist", "HIGH"},
                "-tlscipherlist can be used only with -usehttps or -download."),
        refused("17", {"-allowemptysite"}, "-allowemptysite can be used only with -site."),
        refused("18", {"-site", "sites.txt", "-download", "-allowemptysite", "-nogather"},
                "-allowemptysite can not be specified with -nogather."),
        refused("19", {"-replaceurl"},
                "-replaceurl can be used only when you gather sites with -site."),
        {"20",
         {"-download", "-file", "f", "-temp", "/tmp"},
         2,
         "Use: /tmp as temporary folder.\n" + kHint,
         "ERROR: -temp can be used only when loading FerrioResponse with -run, or gathering site "
         "in CLI.\n"},
        {"21, without the usage hint",
         {"-site", "sites.txt", "-download", "-cache", "cache", "-temp", "{dir}/cache"},
         2,
         "Use: {dir}/cache as temporary folder.\nCache Folder: {dir}/cache.\n",
         "ERROR: The same folder specified for -cache and -temp.  It must be different.\n"},
    });
}

// -cache and -temp are one folder when their resolved paths are, whatever way each is
// written; names that differ only in letter case are two folders where the file system
// keeps them apart.
TEST(ToolProgram, CacheAndTemporaryFolderAreComparedAsResolvedFolders) {
    const std::string kSame =
        "ERROR: The same folder specified for -cache and -temp.  It must be different.\n";
    struct Row {
        const char* cache;
        const char* temp;
        bool refused;
    };
    // With the tool folder /tmp/t, "{dir}/x/../cache" goes into x and back and ends at
    // /tmp/t/cache, and "{dir}/link" gets there through the symbolic link. Both spellings are
    // tried on either side, since a check that resolved only one option's path would still pass
    // half of these rows.
    const Row rows[] = {
        {"cache", "{dir}/x/../cache", true}, {"cache", "{dir}/link", true},
        {"link", "{dir}/cache", true},       {"{dir}/x/../cache", "{dir}/cache", true},
        {"CACHE", "{dir}/cache", false},     {"cache", "{dir}/x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.cache) + " and " + row.temp);
        ToolFolder folder;
        std::filesystem::create_directory(folder.Join("cache"));
        std::filesystem::create_directory(folder.Join("x"));
        std::filesystem::create_directory_symlink("cache", folder.Join("link"));
        std::ofstream(folder.Join("sites.txt")) << "\n";
        // -site with -download is a run that accepts both options: -temp is refused without site
        // gathering or -run, and -cache is refused with -run.
        const ProgramResult result =
            folder.Run({"-site", "sites.txt", "-download", "-cache", WithFolder(row.cache, folder),
                        "-temp", WithFolder(row.temp, folder)});
        if (row.refused) {
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.err, kSame);
        } else {
            // A pair that is let through goes on into the run, whose further output and exit code
            // are not this test's matter.
            EXPECT_EQ(result.err.find(kSame), std::string::npos) << result.err;
        }
    }
}

// A relative -temp always lies inside the tool folder: one whose name no folder may have
// is refused, even where the folder the program was started from holds such a folder.
TEST(ToolProgram, ATemporaryFolderOfAnIllegalNameIsRefused) {
    ToolFolder folder;
    // The folder is really there, so the refusal cannot be put down to a missing one; that would
    // give the message "does not exist" instead.
    std::filesystem::create_directory(folder.Join("a:b"));
    const ProgramResult result = folder.Run({"-temp", "a:b", "-run"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, std::string(kBanner) + kHint);
    EXPECT_EQ(result.err,
              "ERROR: The -temp value a:b cannot name a folder inside the tool folder: illegal "
              "file name\n");
}

// A missing request or response ends with 2 and the hint, but a proxy that cannot be used gives
// "Execution Terminated." and 1. A blank line in the site list is reported as an error and the run
// still ends with 0.
TEST(ToolProgram, RoadsRefuseMissingInputsAndReportFailures) {
    // The malformed proxy must be shown as proxy:port, without user:secret@, on standard output
    // and standard error alike. The port 99999999999 is refused as too large, where a download
    // count of the same digits is cut to the largest int. The last row shows that -proxy and
    // -usehttps pass without a road option and lead to the interactive mode.
    ExpectRuns({
        {"exchange without a request",
         {"-cligather"},
         2,
         "Cannot determine what to do.  Please use ./ferrio -help\nPlease note that ./ferrio is "
         "now a command line tool to make it possible to use in a batch or automation.\nTo see "
         "available options, please use -help option. To create FerrioRequest.xml on the Corvane "
         "server, use -remote option.\n" +
             kHint,
         ""},
        {"import without a response",
         {"-run"},
         2,
         kHint,
         "ERROR: -run specified but FerrioResponse does not exist. If you want to create "
         "FerrioRequest, specify -remotedir.\n"},
        {"new site list without the WebUI list's server",
         {"-site", "missing.txt"},
         1,
         "",
         "ERROR: Execution Terminated.\nERROR: The vendor server settings SupportSiteAddress and "
         "WebUISiteListServer are not set: give them under "
         "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ferrio in {dir}/registry/machine.reg.\n"},
        {"site list without sites to gather",
         {"-SITE", "sites.txt"},
         0,
         "No sites to gather.\nOperation successfully completed.\n",
         "ERROR: Site List file contains line of invalid format: .\n"},
        {"proxy shown without its credentials",
         {"-download", "-file", "f", "-proxy", "user:secret@proxy:port"},
         1,
         "ERROR: Invalid proxy format proxy:port. Valid format is [user:password@]host[:port].\n",
         "ERROR: Execution Terminated.\nERROR: The -proxy value proxy:port is not of the form "
         "[user:password@]host[:port].\n"},
        {"cache folder outside the tool folder",
         {"-download", "-file", "f", "-cache", ".."},
         2,
         kHint,
         "ERROR: The -cache value .. leads out of the tool folder: a relative value names a "
         "folder inside the tool folder; give any other folder as an absolute path\n"},
        {"proxy port out of range",
         {"-download", "-file", "f", "-proxy", "proxy:99999999999"},
         1,
         "",
         "ERROR: Execution Terminated.\nERROR: The -proxy value proxy:99999999999 cannot be used: "
         "numeral too large\n"},
        {"interactive mode with its network options",
         {"-proxy", "p:8080", "-usehttps"},
         1,
         kInteractiveWithoutTerminal,
         kInteractiveWithoutTerminalError},
    });
}

// Of two road options that the checks let through together, the road first in the
// dispatch order runs: import, site list, download from a file list, create request,
// re-check the cache, status, then the interactive mode or the exchange. Each row shows
// which road ran by that road's own output.
TEST(ToolProgram, TheFirstRoadInTheDispatchOrderRuns) {
    const std::string import =
        "ERROR: -run specified but FerrioResponse does not exist. If you "
        "want to create FerrioRequest, specify -remotedir.\n";
    const std::string siteList = "No sites to gather.\n";
    const std::string siteListError = "ERROR: Site List file contains line of invalid format: .\n";
    // -remotedir is pointed at sites.txt, a file, so this road stops with an error of its own
    // rather than with one from the server's database.
    const std::string createRequest =
        "ERROR: Execution Terminated.\nERROR: A file stands where the request folder goes: "
        "{dir}/sites.txt. Choose another folder for -remotedir, or move the file away.\n";
    const std::string status = "Site Manager Not Initialized.\nOperation successfully completed.\n";
    // A row proves the order by what is absent as well as by what is present: for -site with
    // -remotedir sites.txt the request road would have added its error, and the exact comparison
    // rules that out. -site with -download gathers first and then downloads what was found, here
    // nothing. The re-check goes through the cache before it reports that the database holds no
    // files. -status stands alone in the last row because a run without any road option would be
    // the interactive mode.
    ExpectRuns({
        {"import before site list", {"-run", "-site", "sites.txt"}, 2, kHint, import},
        {"import before status", {"-run", "-status"}, 2, kHint, import},
        {"import before exchange", {"-run", "-cligather"}, 2, kHint, import},
        {"site list before download from a file list",
         {"-site", "sites.txt", "-download"},
         0,
         siteList +
             "-cache not specified. \"-cache cache\" assumed.\nCache Folder: {dir}/cache.\n"
             "CA Certificate not specified or does not exist. Cannot verify server when SSL is "
             "used.\nChecking cache folder... This could take long time when you have large "
             "number of files.\nCache check completed.\nNo files to download.\nOperation "
             "successfully completed.\n",
         siteListError},
        {"site list before create request",
         {"-site", "sites.txt", "-remotedir", "sites.txt"},
         0,
         siteList + "Operation successfully completed.\n",
         siteListError},
        {"site list before exchange",
         {"-site", "sites.txt", "-cligather"},
         0,
         siteList + "Operation successfully completed.\n",
         siteListError},
        {"download from a file list before exchange",
         {"-download", "-file", "list.txt", "-cligather"},
         1,
         kCacheChecked,
         kListMissing},
        {"create request before status",
         {"-remotedir", "sites.txt", "-status"},
         1,
         "",
         createRequest},
        {"create request before exchange",
         {"-remotedir", "sites.txt", "-cligather"},
         1,
         "",
         createRequest},
        {"re-check before exchange",
         {"-resync", "-cligather"},
         1,
         kCacheChecked,
         "ERROR: Execution Terminated.\nERROR: No File information in database. You need to "
         "gather sites before performing -resync.\n"},
        {"status before exchange", {"-status", "-cligather"}, 0, status, ""},
        {"status before the interactive mode", {"-status"}, 0, status, ""},
    });
}

// A password obscured under another machine key: the error names the setting and why.
TEST(ToolProgram, APasswordThatCannotBeOpenedNamesItsSetting) {
    ToolFolder folder;
    // The tool takes its registry settings from registry/machine.reg in the tool folder, so folder
    // and file must be in place before the run.
    std::filesystem::create_directory(folder.Join("registry"));
    std::ofstream(folder.Join("registry/machine.reg"))
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\Database]\n"
           "\"Password\"=\"{obf}AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"\n";
    const ProgramResult result = folder.Run({"-remotedir", "out"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              "ERROR: Execution Terminated.\nERROR: The server database's Password under "
              "HKEY_LOCAL_MACHINE\\Software\\Corvane\\Ruzodazuri Rarede\\Database cannot be "
              "opened with this machine's key: it was obscured on another machine or under "
              "another key, or is damaged: Windows Error 0xd: The data is invalid.\n");
}

// A request that fails before it is written (here the server's database cannot be
// reached) leaves no folder that the run made, and what was there before stays.
TEST(ToolProgram, AFailedRequestLeavesNoEmptyFolderItMade) {
    // Hides the Case of the tables above: here the outcome to check is folders, not texts.
    struct Case {
        const char* name;
        const char* remote;
        const char* before;  // a folder there before the run, or none
        const char* stays;   // what is there after the run, or none
        const char* gone;
    };
    // The request goes into a folder ferrio below the remote folder. In the first row neither new
    // nor new/out was there, so checking the parent covers both. In the second, kept was there and
    // stays, and only kept/ferrio must go. In the third the request folder itself was there, so
    // nothing is to be removed.
    const Case cases[] = {
        {"a remote folder made with its parent", "new/out", nullptr, nullptr, "new"},
        {"a remote folder that was there", "kept", "kept", "kept", "kept/ferrio"},
        {"a request folder that was there", "old", "old/ferrio", "old/ferrio", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolFolder folder;
        if (c.before != nullptr) std::filesystem::create_directories(folder.Join(c.before));
        const ProgramResult result = folder.Run({"-remotedir", c.remote});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("ERROR: Database Error: "), std::string::npos) << result.err;
        if (c.stays != nullptr) {
            EXPECT_TRUE(std::filesystem::is_directory(folder.Join(c.stays)));
        }
        if (c.gone != nullptr) {
            EXPECT_FALSE(std::filesystem::exists(folder.Join(c.gone)));
        }
    }
}

// -usehttps is given because -fips alone is refused with 2 by a combination rule, and the crypto
// start-up would not be reached. The error must begin with the fixed lines and name the failed
// FIPS call; the rest of its wording is left open.
TEST(ToolProgram, FipsModeFailsThroughTheCryptoStartUp) {
    ToolFolder folder;
    const ProgramResult result = folder.Run({"-fips", "-usehttps"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, kBanner);
    EXPECT_TRUE(result.err.starts_with("ERROR: Execution Terminated.\nERROR: ")) << result.err;
    EXPECT_NE(result.err.find("CVN_FIPS_mode_set_Failed"), std::string::npos) << result.err;
}

// The writing roads are refused with 2, while -status goes on and fails later with 1. For -run
// there is no FerrioResponse in the folder either, yet the error is about write access, so that
// check comes before the one for the response.
TEST(ToolProgram, WritingModesNeedAWritableToolFolder) {
    if (!tool_test_support::NobodyAccount()) GTEST_SKIP() << "no unprivileged user \"nobody\"";
    if (geteuid() != 0) GTEST_SKIP() << "only root can run the program as another user";
    ToolFolder folder;
    std::ofstream(folder.Join("sites.txt")) << "\n";
    // A missing log is a warning on standard error, not a failure: it stands first in each row,
    // before the error that ends the run.
    const std::string noLog =
        "Ferrio Tool continues without log files because cannot write to the folder.\n";
    struct Row {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Row rows[] = {
        {{"-site", "sites.txt"},
         2,
         "",
         noLog + "ERROR: Requested operation requires write access to the folder of the tool.\n"},
        {{"-run"},
         2,
         "",
         noLog + "ERROR: Requested operation requires write access to the folder of the tool.\n"},
        // Reading modes go on without the log, until the history cannot be made.
        {{"-status"},
         1,
         "You must have read/write access to the folder where the tool resides.\n",
         noLog + "ERROR: SQLite initialization error occured: unable to open database file (SQLite "
                 "error 0-14)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.front());
        const ProgramResult result = folder.Run(row.arguments, RunAs::Nobody);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.out, std::string(kBanner) + row.out);
        EXPECT_EQ(result.err, row.err);
    }
}

}  // namespace

/*
 * Decides whether a parsed set of options may run together, and gives the refusal message if not.
 * FindRefusedCombination first asks Rules, which reads only the recorded flags and the timeout,
 * then compares the cache and temporary folders, and last looks at the state of the tool's log.
 * The order settles which message the user sees when several refusals apply, so a bad combination
 * is reported even while another run holds the folder. ToolLogStateOf turns a logger into the
 * state that this last step takes.
 */
#include "tool/options/combination_checks.h"

#include <initializer_list>

#include "tool/folders/option_folders.h"

namespace {

using enum OptionFlag;

// Keeps a reference to the options, so it must not outlive them.
class Rules {
public:
    explicit Rules(const CommandLineOptions& options) : options_(options) {}

    bool Has(OptionFlag flag) const { return options_.Has(flag); }
    bool Any(std::initializer_list<OptionFlag> flags) const {
        for (OptionFlag flag : flags) {
            if (Has(flag)) return true;
        }
        return false;
    }
    // A timeout has no flag of its own; a nonzero number stands for it. "-timeout 0" therefore
    // counts as not given, and "-run -timeout 0" passes the rule that refuses "-run -timeout 60".
    bool TimeOut() const { return options_.timeoutSeconds != 0; }

    // Rules 1 to 20, all followed by the usage hint: the message of the first that
    // refuses, or an empty text.
    std::string_view FirstRefusal() const {
        const bool timeOut = TimeOut();
        // The whole table is evaluated before the first row is looked at, which is harmless
        // because the conditions only read options. Rows are in order of precedence: "-remotedir x
        // -run -download" breaks the first two rules and gets the -remotedir message. A new row in
        // the middle changes which message wins for such mixes.
        const struct {
            bool refused;
            std::string_view message;
        } rules[] = {
            {Has(RemoteDir) &&
                 (Any({Run, CreateFileList, File, Download, CheckManual, CheckMendule, Resync}) ||
                  timeOut),
             "-remotedir cannot be used with -run, -createfilelist, -file, -download, "
             "-checkmanual, -checkmendule, -resync or -timeout."},
            {Has(Run) &&
                 (Any({CreateFileList, File, Download, CheckManual, CheckMendule, Resync}) ||
                  timeOut),
             "-run cannot be used with -createfilelist, -file, -download, -checkmanual, "
             "-checkmendule, -resync or -timeout."},
            {Has(CheckManual) && (Any({Resync, Download, CreateFileList}) || timeOut),
             "-checkmanual cannot be specified with -resync, -download, -createfilelist or "
             "-timeout."},
            {Has(CheckMendule) && (Any({Resync, Download, CreateFileList, File}) || timeOut),
             "-checkmendule cannot be specified with -resync, -download, -createfilelist, -file "
             "or -timeout."},
            {Has(Resync) && Has(Site),
             "-resync affects all files of all sites and cannot be specified with -site."},
            {Has(Resync) && (Any({Download, CreateFileList, File, Fips, TlsCipherList}) || timeOut),
             "-resync cannot be specified with -download, -createfilelist, -file, -fips, "
             "-tlscipherlist or -timeout."},
            {Has(Status) && (Any({CreateFileList, File, Site, Download, Resync}) || timeOut),
             "-status cannot be used with -createfilelist, -file, -site, -download, -resrync or "
             "-timeout."},
            {Has(FilterGiven) && Any({File, Status, Resync}),
             "Mendule filtering options are not valid with -file, -status or -resync."},
            {Any({CreateFileList, CreateFilterList, CreateManualList, CheckMendule, CheckManual}) &&
                 !Has(Site),
             "-site option required."},
            {Has(Download) && !Has(Site) && !Has(File),
             "-download requires -site or -file option."},
            {Has(File) && !Has(Download), "-file must be used with -download."},
            {Has(Cache) && Any({CreateFileList, CreateFilterList, Status, Run, RemoteDir}),
             "-cache is not valid with -createfilelist, -status, -run or -remote."},
            {Has(NoVerify) && !Has(Download), "-noverify can be used only with -download."},
            {Has(NoGather) && !(Has(Site) && Has(Download)),
             "-nogather can be used only with -site and -download."},
            {Has(Fips) && !Has(TransportGiven) && !Has(Download),
             "-fips can be used only with -usehttps or -download."},
            {Has(TlsCipherList) && !Has(TransportGiven) && !Has(Download),
             "-tlscipherlist can be used only with -usehttps or -download."},
            {Has(AllowEmptySite) && !Has(Site), "-allowemptysite can be used only with -site."},
            {Has(AllowEmptySite) && Has(NoGather),
             "-allowemptysite can not be specified with -nogather."},
            {Has(ReplaceUrl) && (!Has(Site) || Has(NoGather)),
             "-replaceurl can be used only when you gather sites with -site."},
            {Has(Temp) && !TemporaryFolderAllowed(),
             "-temp can be used only when loading FerrioResponse with -run, or gathering site in "
             "CLI."},
        };
        for (const auto& rule : rules) {
            // The view stays valid after the table is gone, because the messages are string
            // literals.
            if (rule.refused) return rule.message;
        }
        return {};
    }

private:
    // Three roads may use -temp: -run, -site without a check option, and -cligather with none of
    // the listed modes. "-site list -checkmanual -temp x" fits none of them and is refused.
    bool TemporaryFolderAllowed() const {
        return Has(Run) || (Has(Site) && !Any({CheckMendule, CheckManual})) ||
               (Has(CliGather) && !Any({Run, RemoteDir, Site, Download, Resync, Status}));
    }

    const CommandLineOptions& options_;
};

}  // namespace

ToolLogState ToolLogStateOf(const ToolLogger& log) {
    // An open log wins; the question about another run is asked only when this one could not be
    // found open.
    if (log.IsOpen()) return ToolLogState::Open;
    return log.IsHeldByAnotherRun() ? ToolLogState::HeldByAnotherRun : ToolLogState::Closed;
}

std::optional<OptionRefusal> FindRefusedCombination(const CommandLineOptions& options,
                                                    const FileLocation& toolFolder,
                                                    ToolLogState logState, ToolLogger& log) {
    const Rules rules(options);
    if (std::string_view message = rules.FirstRefusal(); !message.empty()) {
        return OptionRefusal{std::string(message), UsageHint::Follows};
    }
    // The temporary folder is already resolved by the parser, while the cache folder is still
    // text, so it is resolved here to compare locations and not spellings. Testing the optional
    // first keeps the dereference below valid.
    if (rules.Has(Cache) && rules.Has(Temp) && options.temporaryFolder) {
        const FileLocation cache = ResolveCacheFolder(toolFolder, options.cacheFolder, log);
        if (IsSameFolder(cache, *options.temporaryFolder)) {
            return OptionRefusal{
                "The same folder specified for -cache and -temp.  It must be different.",
                UsageHint::Omitted};
        }
    }
    // No flag is consulted here, so even a run without options is refused.
    if (logState == ToolLogState::HeldByAnotherRun) {
        return OptionRefusal{"Another run of the tool is using the tool folder " +
                                 toolFolder.GetText() +
                                 ": run the tool again when that run has ended.",
                             UsageHint::Omitted};
    }
    // Only Closed can still get here besides Open. These four modes need the open log; others,
    // such as -status alone, go on without it.
    if (logState != ToolLogState::Open && rules.Any({Site, Download, Resync, Run})) {
        return OptionRefusal{"Requested operation requires write access to the folder of the tool.",
                             UsageHint::Omitted};
    }
    return std::nullopt;
}

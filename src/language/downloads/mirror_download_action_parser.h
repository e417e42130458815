#pragma once
// MirrorDownloadActionParser: reads an action script with the shell parser's rules and
// gathers a download item for every "download", "download as", "prefetch", "add prefetch
// item" and "add nohash prefetch item" statement, with checked names, sizes and hashes,
// and reports the script's minimum client version. Failures throw the ActionSyntaxError
// family with the line; any other failure becomes one. One thread, one parse at a time;
// a parser may parse several scripts in a row.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/grammar/version_number.h"
#include "language/actions/action_shell_parser.h"
#include "language/downloads/hash_argument_choice.h"
#include "net/downloads/download_item_list.h"

class MirrorDownloadActionParser : public ActionShellParser {
public:
    // Copies the accepted download hash algorithms.
    MirrorDownloadActionParser();

    // Clears `items` and fills them; true when at least one item was gathered. Without
    // tolerated prefixes every unknown line is skipped; with them only lines beginning
    // with one of them are. A failed parse leaves the items so far and 0.0.0.0.
    [[nodiscard]] bool ParseActionScript(
        std::string_view script, DownloadItemList& items, VersionNumber& minimumVersion,
        const std::optional<std::vector<std::string>>& toleratedPrefixes,
        HashPreference preference);

private:
    // The last "download" or "download as", kept until the next gathered statement so
    // that a "continue if" line can give its size and hash.
    struct PendingItem {
        std::string name;
        std::string hash;
        std::string size;
        std::string url;
        bool active = false;
        bool awaitingHash = false;
        bool awaitingSize = false;
    };

    void ParseCommands(std::string_view script,
                       const std::optional<std::vector<std::string>>& toleratedPrefixes);
    void StartStatement();
    void CompletePending();
    void ReadDownloadAs();
    void ReadDownload();
    void ReadContinueIf();
    void ReadPrefetch();
    void ReadPrefetchItems();
    void ReadPrefetchItem(std::string_view segment);
    void ReadNohashPrefetchItem();
    void ChooseHash(std::string_view token, std::string& hash);
    void AddItem(std::string_view url, std::string_view size, std::string_view hash,
                 std::string_view name);

    std::vector<std::string> algorithms_;
    HashPreference preference_ = HashPreference::FirstAlgorithm;
    std::size_t best_ = 0;
    PendingItem pending_;
    DownloadItemList* items_ = nullptr;
};

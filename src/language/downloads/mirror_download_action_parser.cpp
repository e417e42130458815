/*
 * Walks a script command by command with the base class and turns the gathering statements into
 * entries of the caller's item list. A "download" or "download as" is first held in `pending_`,
 * because a later "continue if" may supply its size and hash; it is added when the next gathering
 * statement starts or the script ends. Prefetch statements carry their own size and hash and add
 * their items at once. Each statement therefore begins by completing the pending download, which
 * keeps the items in script order.
 */
#include "language/downloads/mirror_download_action_parser.h"

#include <exception>
#include <optional>

#include "data/codecs/hash_algorithm_names.h"
#include "data/text/token_cursor.h"
#include "foundation/files/file_name.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "foundation/text/text_operations.h"
#include "language/actions/action_syntax_errors.h"
#include "language/downloads/accepted_hash_algorithms.h"
#include "language/downloads/download_argument_checks.h"

namespace {

constexpr VersionNumber kNoVersion{{0, 0, 0, 0}, 4};
// Placeholders for a download whose script gives no hash or size. CompletePending also compares
// against this one to skip the algorithm check.
constexpr std::string_view kNoHash = "sha1:null";
constexpr std::string_view kNoSize = "size:null";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

// One "key=value" of a prefetch item; a key whose "=" is followed by white space takes
// the next word as its value.
struct PrefetchArgument {
    // Key and value are views into the text being split and must not outlive it.
    std::string_view key;
    std::string_view value;
    // False for a bare word; "url=" at the end of the text gives true with an empty value.
    bool hasValue = false;
};

// Cuts one argument off the front of `rest`; false means only blanks were left. From "sha256= ab
// size=3" it takes key "sha256" and value "ab" and leaves " size=3". A text beginning with "="
// gives an empty key but still consumes the "=", so a caller's loop moves forward on each call.
bool NextPrefetchArgument(std::string_view& rest, PrefetchArgument& argument) {
    rest = SkipBlanks(rest);
    if (rest.empty()) return false;
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != '=') ++end;
    argument = PrefetchArgument{rest.substr(0, end), {}, false};
    rest = SkipBlanks(rest.substr(end));
    if (rest.empty() || rest.front() != '=') return true;
    rest = SkipBlanks(rest.substr(1));
    // The value runs to the next blank, so a URL may itself contain "=".
    end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    argument.value = rest.substr(0, end);
    argument.hasValue = true;
    rest = rest.substr(end);
    return true;
}

std::string_view TrimTrailingSpaces(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The next token, or nothing when the cursor cannot move: it stops on a backspace, which
// ends a token without being white space, and would give the same empty token forever.
std::optional<std::string_view> NextMovingToken(TokenCursor& cursor) {
    const std::size_t left = cursor.Rest().size();
    const std::string_view token = cursor.NextToken(TokenQuotes::Strip);
    // An empty token alone does not mean the cursor is stuck, so the remaining length is compared
    // as well. At the end of the text the result is an empty token, not nullopt, and callers look
    // at Rest() to tell.
    if (token.empty() && left != 0 && cursor.Rest().size() == left) return std::nullopt;
    return token;
}

bool IsTolerated(std::string_view line, const std::optional<std::vector<std::string>>& prefixes) {
    // No list tolerates any line, while an empty list tolerates none.
    if (!prefixes) return true;
    for (const std::string& prefix : *prefixes) {
        if (line.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

MirrorDownloadActionParser::MirrorDownloadActionParser()
    : algorithms_(CopyDownloadHashAlgorithms(GetAcceptedHashAlgorithms())) {}

bool MirrorDownloadActionParser::ParseActionScript(
    std::string_view script, DownloadItemList& items, VersionNumber& minimumVersion,
    const std::optional<std::vector<std::string>>& toleratedPrefixes, HashPreference preference) {
    items.Clear();
    // Set before any reading, so that it is what the caller finds after a throw; the real version
    // is assigned only on success.
    minimumVersion = kNoVersion;
    ResetAll();
    // Borrowed for this parse: AddItem writes through it, so the list must live until the call
    // returns.
    items_ = &items;
    preference_ = preference;
    // The awaiting flags start false, so a "continue if" ahead of the first gathering statement
    // changes nothing.
    pending_ = PendingItem{};
    pending_.hash = kNoHash;
    pending_.size = kNoSize;
    try {
        ParseCommands(script, toleratedPrefixes);
        // The last download has no later statement to complete it. This stays inside the try so
        // that its failures are converted like the others.
        CompletePending();
    } catch (const ActionSyntaxError&) {
        // Caught ahead of the general handlers so that the exact error type and the line it
        // already carries reach the caller.
        throw;
    } catch (const IllegalFileName&) {
        throw ActionSyntaxIllegalFileNameError(LineNumber());
    } catch (const IllegalFileNameReserved&) {
        throw ActionSyntaxIllegalFileNameError(LineNumber());
    } catch (const std::exception&) {
        throw ActionSyntaxError(LineNumber());
    }
    minimumVersion = MinimumVersion();
    items.SetComplete();
    // A script without downloads is a successful parse that returns false.
    return items.Count() > 0;
}

void MirrorDownloadActionParser::ParseCommands(
    std::string_view script, const std::optional<std::vector<std::string>>& toleratedPrefixes) {
    // The loop ends when the base class calls have used up `script`, which is this function's own
    // copy of the view.
    while (!script.empty()) {
        try {
            if (!ReadCommand(script)) continue;
        } catch (const UnknownCommand&) {
            // A tolerated line is not skipped here but goes on to CheckCommand, so an unknown
            // command inside a prefetch block is still refused with InvalidInsidePrefetchBlock.
            if (!IsTolerated(Argument(), toleratedPrefixes)) throw;
        }
        const CommandFindings findings = CheckCommand(script);
        if (findings.collect) {
            // Must come before the readers: it completes the previous download and resets the
            // fields they fill.
            StartStatement();
            if (IsCode(ActionCode::DownloadAs))
                ReadDownloadAs();
            else if (IsCode(ActionCode::Download))
                ReadDownload();
            else if (IsCode(ActionCode::Prefetch))
                ReadPrefetch();
            else if (IsCode(ActionCode::AddPrefetchItem))
                ReadPrefetchItems();
            else if (IsCode(ActionCode::AddNohashPrefetchItem))
                ReadNohashPrefetchItem();
        } else if (!findings.substituted && IsCode(ActionCode::ContinueIf)) {
            // This does not start a statement, so the pending download stays in place to be
            // amended, even when commands that gather nothing stand between the two lines.
            ReadContinueIf();
        }
    }
}

void MirrorDownloadActionParser::StartStatement() {
    // Has to run first, since it reads the fields that are overwritten below.
    CompletePending();
    pending_.name.clear();
    pending_.hash = kNoHash;
    pending_.size = kNoSize;
    pending_.url.clear();
    // Recorded now because the enclosing block may have ended by the time the download is
    // completed. Items of prefetch statements use the same flag.
    pending_.active = IsBlockActive();
    pending_.awaitingHash = true;
    pending_.awaitingSize = true;
    best_ = HashChoiceStart(preference_);
}

void MirrorDownloadActionParser::CompletePending() {
    // An empty URL means nothing is waiting: no download was read, it was already completed, or
    // the statement was a prefetch that added its own items.
    if (pending_.url.empty()) return;
    ValidateDownloadName(pending_.name, LineNumber());
    ValidateSizeArgument(pending_.size, LineNumber());
    // "sha1:null" stands for no hash; any other must be an accepted algorithm.
    std::size_t best = HashChoiceStart(preference_);
    // A fresh `best` turns the choice into a membership test: FirstAlgorithm starts above any
    // index and LatestAlgorithm at 0, so a usable algorithm from the list passes under either.
    if (!EqualIgnoringCase(pending_.hash, kNoHash) &&
        !SelectHashArgument(algorithms_, pending_.hash, preference_, best))
        throw PrefetchCommandSyntaxError(LineNumber());
    AddItem(pending_.url, pending_.size, pending_.hash, pending_.name);
    // Marks the download as done, so that a second call adds nothing.
    pending_.url.clear();
}

void MirrorDownloadActionParser::AddItem(std::string_view url, std::string_view size,
                                         std::string_view hash, std::string_view name) {
    items_->Add(url, size, hash, name, pending_.active ? ItemWanted::Yes : ItemWanted::No,
                ItemSkipping::No);
}

void MirrorDownloadActionParser::ReadDownloadAs() {
    TokenCursor cursor(Argument());
    pending_.name = cursor.NextToken(TokenQuotes::Strip);
    pending_.url = cursor.NextToken(TokenQuotes::Strip);
}

void MirrorDownloadActionParser::ReadDownload() {
    TokenCursor cursor(Argument());
    std::string_view token = cursor.NextToken(TokenQuotes::Strip);
    while (token == "save" || token == "open") token = cursor.NextToken(TokenQuotes::Strip);
    pending_.url = token;
}

// Scans the relevance for "sha1" or "size", then an operator, then a value. In "{(size of current
// file = 10)" the token "{(size" becomes "size"; "of", "current" and "file" pass while an operator
// is expected; "=" ends that wait; "10)" loses its bracket and is stored as "size:10". It is a
// word scan, not an evaluation of the relevance.
void MirrorDownloadActionParser::ReadContinueIf() {
    enum class Keyword { None, Sha1, Size };
    Keyword keyword = Keyword::None;
    bool expectOperator = false;
    TokenCursor cursor(Argument());
    // Once both have been found, later "continue if" lines leave the download unchanged.
    while (pending_.awaitingHash || pending_.awaitingSize) {
        // The relevance is read only as far as the cursor goes, as if it ended there.
        const std::optional<std::string_view> next = NextMovingToken(cursor);
        // Running out of tokens is no error: whatever was not found keeps its placeholder. An
        // empty token with text still behind it does not end the scan.
        if (!next || (next->empty() && cursor.Rest().empty())) return;
        std::string_view token = *next;
        while (!token.empty() && (token.front() == '{' || token.front() == '('))
            token.remove_prefix(1);
        if (EqualIgnoringCase(token, "sha1")) {
            keyword = Keyword::Sha1;
            expectOperator = true;
        } else if (EqualIgnoringCase(token, "size")) {
            keyword = Keyword::Size;
            expectOperator = true;
        } else if (expectOperator) {
            if (token == "=" || EqualIgnoringCase(token, "is") ||
                EqualIgnoringCase(token, "equals"))
                expectOperator = false;
        } else if (keyword != Keyword::None) {
            while (!token.empty() && (token.back() == ')' || token.back() == '}'))
                token.remove_suffix(1);
            if (keyword == Keyword::Sha1) {
                pending_.hash = "sha1:" + std::string(token);
                // Checked at once so that the error names this line; the size is checked only when
                // the download is completed.
                ValidateHashValue(pending_.hash, LineNumber());
                pending_.awaitingHash = false;
            } else {
                pending_.size = "size:" + std::string(token);
                pending_.awaitingSize = false;
            }
            // Words after the value are ignored until the next keyword.
            keyword = Keyword::None;
        }
    }
}

void MirrorDownloadActionParser::ChooseHash(std::string_view token, std::string& hash) {
    // A token that is not favoured leaves `hash` as it was and is not validated. `best_` carries
    // the choice from one token of the statement to the next.
    if (!SelectHashArgument(algorithms_, token, preference_, best_)) return;
    hash = LowerCaseCopy(token);
    ValidateHashValue(hash, LineNumber());
}

// Accepts "name sha1:hash size url" with optional further hashes, and "name size url" followed by
// hashes.
void MirrorDownloadActionParser::ReadPrefetch() {
    TokenCursor cursor(Argument());
    std::string hash;
    const std::string_view name = cursor.NextToken(TokenQuotes::Strip);
    std::string_view token = cursor.NextToken(TokenQuotes::Strip);
    // The second word decides the layout: after a "sha1:" the size is still to be read, otherwise
    // this word is the size.
    if (token.size() >= 5 && EqualIgnoringCase(token.substr(0, 5), "sha1:")) {
        ChooseHash(token, hash);
        token = cursor.NextToken(TokenQuotes::Strip);
    }
    const std::string_view size = token;
    const std::string_view url = cursor.NextToken(TokenQuotes::Strip);
    while (!cursor.Rest().empty()) {
        // Only hash arguments follow the URL; a line the cursor cannot read to its end is
        // no prefetch statement.
        const std::optional<std::string_view> next = NextMovingToken(cursor);
        if (!next) throw PrefetchCommandSyntaxError(LineNumber());
        ChooseHash(*next, hash);
    }
    // An algorithm outside the accepted list leaves `hash` empty, so a line with only a sha512
    // hash is refused here.
    if (name.empty() || hash.empty() || size.empty() || url.empty())
        throw PrefetchCommandSyntaxError(LineNumber());
    ValidateDownloadName(name, LineNumber());
    ValidateSizeArgument(size, LineNumber());
    AddItem(url, size, hash, name);
}

void MirrorDownloadActionParser::ReadPrefetchItems() {
    std::string_view rest = TrimWhitespace(Argument());
    while (!rest.empty()) {
        // Items are split before their arguments are read, so a ";" inside a URL would end the
        // item. A final ";" adds no item, but two in a row give an empty segment, which fails for
        // want of a URL.
        const std::size_t semicolon = rest.find(';');
        ReadPrefetchItem(TrimTrailingSpaces(rest.substr(0, semicolon)));
        rest = semicolon == std::string_view::npos ? std::string_view()
                                                   : TrimWhitespace(rest.substr(semicolon + 1));
    }
}

void MirrorDownloadActionParser::ReadPrefetchItem(std::string_view segment) {
    std::string_view name, size, algorithm, value, url;
    // One statement may hold several items. Without this reset, a sha256 chosen for the first item
    // under FirstAlgorithm would leave 0 here, and no index of the next item could be below it.
    best_ = HashChoiceStart(preference_);
    PrefetchArgument argument;
    bool any = false;
    while (NextPrefetchArgument(segment, argument)) {
        any = true;
        if (!argument.hasValue) throw ArgumentUnrecognized(LineNumber());
        if (EqualIgnoringCase(argument.key, "name")) {
            // Names arrive in UTF-8 on every platform Ferrio runs on.
            name = argument.value;
        } else if (EqualIgnoringCase(argument.key, "size")) {
            size = argument.value;
        } else if (EqualIgnoringCase(argument.key, "url")) {
            url = argument.value;
        } else if (SelectHashArgument(algorithms_, argument.key, preference_, best_)) {
            // Algorithm and value are kept as a pair from the winning key. Keys that match no
            // branch, such as "foo" or an algorithm outside the list, are ignored.
            algorithm = argument.key;
            value = argument.value;
        }
    }
    // The order of these checks decides which error is reported when several arguments are
    // missing.
    if (!any || url.empty()) throw URLArgumentMissing(LineNumber());
    if (size.empty()) throw SizeArgumentMissing(LineNumber());
    if (value.empty()) throw HashArgumentMissing(LineNumber());
    ValidateDownloadName(name, LineNumber());
    std::uint64_t sizeValue = 0;
    // Stricter than ValidateSizeArgument: "null" and a "size:" prefix are refused in a prefetch
    // item.
    if (ScanDecimalUInt64(size, sizeValue) != NumeralStatus::Ok)
        throw PrefetchCommandSyntaxError(LineNumber());
    // The hash becomes part of cache file names: it must be a digest, nothing else.
    const std::string hash = LowerCaseCopy(algorithm) + ":" + std::string(value);
    ValidateHashValue(hash, LineNumber());
    AddItem(url, size, hash, name);
}

// Reads the whole argument as one item, with no splitting at ";", and refuses unknown keys that
// ReadPrefetchItem would ignore.
void MirrorDownloadActionParser::ReadNohashPrefetchItem() {
    std::string_view rest = Argument();
    std::string_view name, size, url;
    PrefetchArgument argument;
    bool any = false;
    while (NextPrefetchArgument(rest, argument)) {
        any = true;
        if (!argument.hasValue) throw ArgumentUnrecognized(LineNumber());
        if (EqualIgnoringCase(argument.key, "name"))
            name = argument.value;
        else if (IsKnownHashAlgorithmName(argument.key))
            throw HashArgumentNotAllowed(LineNumber());
        else if (EqualIgnoringCase(argument.key, "size"))
            size = argument.value;
        else if (EqualIgnoringCase(argument.key, "url"))
            url = argument.value;
        else
            throw ArgumentUnrecognized(LineNumber());
    }
    if (!any || url.empty()) throw URLArgumentMissing(LineNumber());
    ValidateDownloadName(name, LineNumber());
    // The size is optional here, since an empty one passes.
    ValidateSizeArgument(size, LineNumber());
    AddItem(url, size, "", name);
}

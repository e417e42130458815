#include "language/downloads/prefetch_statement_scanner.h"

#include <boost/regex.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/codecs/url_codec.h"
#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "net/downloads/download_arguments.h"

namespace {

struct PrefetchPatterns {
    boost::regex statement{
        R"re(add prefetch item\s*((size|url|sha1|sha256|name)\s*=\s*\S*)\s*((size|url|sha1|sha256|name)\s*=\s*\S*)\s*((size|url|sha1|sha256|name)\s*=\s*\S*)\s*((size|url|sha1|sha256|name)\s*=\s*\S*)*\s*((size|url|sha1|sha256|name)\s*=\s*\S*)*\s*)re"};
    boost::regex bracedStatement{R"re(add prefetch item\s*\{"(.+)"\}(.*))re"};
    boost::regex settingDefault{R"re(\{value of setting ".*" of client\s*\|\s*"(.*)"\}(.*))re"};
    boost::regex url{R"re(.*url\s*=\s*(\S+)\s*)re"};
    boost::regex size{R"re(.*size\s*=\s*(\S+)\s*)re"};
    boost::regex sha1{R"re(.*sha1\s*=\s*(\S+)\s*)re"};
    boost::regex sha256{R"re(.*sha256\s*=\s*(\S+)\s*)re"};
};

const PrefetchPatterns& Patterns() {
    static const PrefetchPatterns patterns;
    return patterns;
}

// Thrown when the engine gives up on a costly match; the line then yields nothing.
class PrefetchMatchTooComplex : public std::exception {};

bool Search(const std::string& text, boost::smatch& match, const boost::regex& pattern) {
    try {
        return boost::regex_search(text, match, pattern);
    } catch (const std::runtime_error&) {
        throw PrefetchMatchTooComplex();
    }
}

bool IsRegexSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What the search for ".*url\s*=\s*(\S*\{[^\}]+\}\S*)\s*" captures, in linear time: the
// engine's backtracking over it is quadratic on long runs of "url=". The last "url" wins
// whose value (the run of non-space bytes after "=") holds a "{" whose next "}" is not
// right after it; the capture runs from the value to the last such "{", on to that "}"
// and to the end of the non-space run after it.
std::string FindURLWithSubstitution(const std::string& text) {
    if (text.find('{') == std::string::npos) return std::string();
    const std::size_t size = text.size();
    // goodOpen[i]: the last "{" before i whose next "}" exists and is not right after it.
    std::vector<std::size_t> goodOpen(size + 1, std::string::npos);
    std::vector<std::size_t> nextClose(size + 1, std::string::npos);
    // nextSpace[i]: the end of the non-space run at i.
    std::vector<std::size_t> nextSpace(size + 1, size);
    for (std::size_t i = size; i-- > 0;) {
        nextClose[i] = text[i] == '}' ? i : nextClose[i + 1];
        nextSpace[i] = IsRegexSpace(text[i]) ? i : nextSpace[i + 1];
    }
    for (std::size_t i = 0; i < size; ++i) {
        const bool good =
            text[i] == '{' && nextClose[i + 1] != std::string::npos && nextClose[i + 1] > i + 1;
        goodOpen[i + 1] = good ? i : goodOpen[i];
    }
    for (std::size_t at = text.rfind("url"); at != std::string::npos;
         at = at == 0 ? std::string::npos : text.rfind("url", at - 1)) {
        std::size_t value = at + 3;
        while (value < size && IsRegexSpace(text[value])) ++value;
        if (value == size || text[value] != '=') continue;
        ++value;
        while (value < size && IsRegexSpace(text[value])) ++value;
        const std::size_t open = goodOpen[nextSpace[value]];
        if (open == std::string::npos || open < value) continue;
        const std::size_t end = nextSpace[nextClose[open + 1] + 1];
        return text.substr(value, end - value);
    }
    return std::string();
}

// Group 1 of a match, or empty.
std::string SearchGroup(const std::string& text, const boost::regex& pattern) {
    boost::smatch match;
    return Search(text, match, pattern) ? match.str(1) : std::string();
}

std::string DecodeWhenEscaped(std::string text) {
    if (text.find("%25") == std::string::npos) return text;
    return URLDecodeText(text.data(), text.data() + text.size());
}

class PrefetchTracer {
public:
    explicit PrefetchTracer(PrefetchTrace trace)
        : on_(trace == PrefetchTrace::On && IsLogChannelEnabled("debug")) {}
    template <typename... Parts>
    void Line(const Parts&... parts) const {
        if (!on_) return;
        LogLine line("debug");
        (line << ... << parts);
    }

private:
    bool on_;
};

void ParseLine(std::string_view lineText, std::vector<DownloadItem>& items,
               const PrefetchTracer& tracer) {
    const PrefetchPatterns& patterns = Patterns();
    tracer.Line("parse line: ", lineText);
    std::string working(lineText);
    boost::smatch match;
    if (Search(working, match, patterns.bracedStatement)) {
        working = DecodeWhenEscaped(match.str(1)) + match.str(2);
        tracer.Line("line with relevance expanded to: ", working);
    } else if (!Search(working, match, patterns.statement)) {
        return;
    }

    std::string url = FindURLWithSubstitution(working);
    if (!url.empty()) {
        url = DecodeWhenEscaped(url);
        if (Search(url, match, patterns.settingDefault)) url = match.str(1) + match.str(2);
    } else {
        url = SearchGroup(working, patterns.url);
    }
    const std::string size = SearchGroup(working, patterns.size);
    std::uint64_t sizeValue = 0;
    if (!size.empty() && ScanDecimalUInt64(size, sizeValue) != NumeralStatus::Ok) return;
    const std::string sha1 = SearchGroup(working, patterns.sha1);
    const std::string sha256 = SearchGroup(working, patterns.sha256);
    tracer.Line("  URL=", url, ", SIZE=", size);
    tracer.Line("  SHA1= ", sha1, ", SHA256=", sha256);

    // The hash ends up in cache file names: only a digest of the right length may pass.
    const bool useSha256 = !sha256.empty();
    const std::string hash = LowerCaseCopy(useSha256 ? sha256 : sha1);
    const std::string_view algorithm = useSha256 ? "sha256" : "sha1";
    if (url.empty() || size.empty() || hash.empty() || !IsHashOfAlgorithm(algorithm, hash)) {
        tracer.Line("***PARSE FAILED");
        return;
    }
    items.emplace_back(url, size, std::string(algorithm) + ":" + hash, "", ItemWanted::Yes,
                       ItemIdentity::ByOrdinal, 0, ItemSkipping::No);
}

}  // namespace

void ParsePrefetchLine(std::string_view line, std::vector<DownloadItem>& items,
                       PrefetchTrace trace) {
    try {
        ParseLine(line, items, PrefetchTracer(trace));
    } catch (const PrefetchMatchTooComplex&) {
        // Hostile or sloppy content must not stop the site: this line yields nothing.
    }
}

void ScanPrefetchStatements(std::string_view script, std::vector<DownloadItem>& items,
                            PrefetchTrace trace) {
    if (script.find("add prefetch item") == std::string_view::npos) return;
    while (true) {
        const std::size_t end = script.find('\n');
        ParsePrefetchLine(script.substr(0, end), items, trace);
        if (end == std::string_view::npos) return;
        script.remove_prefix(end + 1);
    }
}

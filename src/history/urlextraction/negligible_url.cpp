/*
 * Classifies a URL by its parsed host when it has an authority, and otherwise, or when the host is
 * not loopback, by the text at its two ends.
 */
#include "history/urlextraction/negligible_url.h"

#include "foundation/log/log_line.h"
#include "foundation/text/ascii_case.h"
#include "foundation/url/url_info.h"

namespace {

constexpr std::string_view kTemplate = "template";

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The size test must come first: for a shorter text the unsigned subtraction would wrap and
    // substr would throw.
    return text.size() >= suffix.size() &&
           EqualIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

bool IsNegligibleUrl(std::string_view url) {
    const bool debug = IsLogChannelEnabled("debug");
    if (debug) LogLine("debug") << "Negligible check URL=" << url;
    const URLInfo info(url);
    if (info.HasAuthority()) {
        const std::string_view host = info.GetHost();
        if (debug) LogLine("debug") << "host=" << host;
        if (host == "127.0.0.1" || EqualIgnoringCase(host, "localhost")) return true;
    }
    return StartsWithIgnoringCase(url, kTemplate) || EndsWithIgnoringCase(url, kTemplate);
}

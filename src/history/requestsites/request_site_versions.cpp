/*
 * Turns a map of site versions into a container element and back. One version number is reserved
 * to mean "none", and both directions refuse it, so a written container never has an entry that
 * the reader rejects for its version.
 */
#include "history/requestsites/request_site_versions.h"

#include <algorithm>

#include "data/text/url_texts.h"
#include "history/xmlchildren/xml_child_elements.h"

namespace {

// Marks an entry without a version while reading; peers read it so too, so it is never
// written.
constexpr std::uint32_t kNoVersion = 4294967295u;

}  // namespace

bool URLOrder::operator()(const std::string& a, const std::string& b) const {
    return URLLess(a, b);
}

void WriteSiteVersionElements(XMLWriter& writer, std::string_view containerName,
                              std::string_view entryName, const SiteVersionMap& map) {
    // The whole map is checked before the container is started, so a refusal leaves no
    // half-written element in the document.
    if (std::ranges::any_of(map, [](const auto& entry) { return entry.second == kNoVersion; }))
        throw SiteVersionNotWritable();
    writer.StartElement(containerName);
    for (const auto& [url, version] : map) {
        writer.StartElement(entryName);
        writer.StartElement("URL").WriteText(url).EndElement();
        writer.StartElement("Version").WriteText(std::to_string(version)).EndElement();
        writer.EndElement();
    }
    writer.EndElement();
}

void ReadSiteVersionElements(const XMLElement& container, SiteVersionMap& map) {
    for (const XMLElement& entry : container.GetChildren()) {
        std::string url;
        // A missing "Version" child leaves this value in place, so the test below catches it, as
        // it does a document that spells out 4294967295.
        std::uint32_t version = kNoVersion;
        ReadTextChildElement(entry, "URL", url);
        ReadIntegerChildElement(entry, "Version", version);
        if (url.empty() || version == kNoVersion) throw BadFerrioRequestFile();
        // For an equal URL in another spelling, the map keeps the first spelling as its key and
        // takes the later version.
        map[url] = version;
    }
}

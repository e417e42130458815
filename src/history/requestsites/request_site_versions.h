#pragma once
// RequestSiteVersions: the versions a request carries, one map for the subscribed sites
// and one for the WebUI sites, from site URL to version, keyed so that URLs that
// URLsEqual calls equal are one key. Their element form: a container element with one
// entry element per site, each holding "URL" and "Version" children with character
// data. Values; the functions keep no state. Reading throws BadFerrioRequestFile for an
// entry without URL or version, and the numeral errors of "Version"; writing throws
// SiteVersionNotWritable for the version that reads as none (docs/request_document.md).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "data/xml/xml_element.h"
#include "data/xml/xml_writer.h"

// The request document is not a request, or one of its entries lacks a URL or version.
class BadFerrioRequestFile : public DebuggableException {
public:
    std::string_view GetMessageText() const noexcept override {
        return "It is not a request document, or one of its sites lacks a URL or version.";
    }
};

// A site's version is 4294967295, which a reader of the request takes for an entry
// without a version, refusing the whole request.
class SiteVersionNotWritable : public DebuggableException {};

struct URLOrder {
    bool operator()(const std::string& a, const std::string& b) const;
};

using SiteVersionMap = std::map<std::string, std::uint32_t, URLOrder>;

struct RequestSiteVersions {
    SiteVersionMap sites;
    SiteVersionMap webUISites;

    friend bool operator==(const RequestSiteVersions&, const RequestSiteVersions&) = default;
};

// The container, then per site in map order the entry with "URL" (escaped character
// data) and "Version" (decimal), then the container's end. A map holding 4294967295
// throws SiteVersionNotWritable before anything is written.
void WriteSiteVersionElements(XMLWriter& writer, std::string_view containerName,
                              std::string_view entryName, const SiteVersionMap& map);
// One entry per child element of the container, whatever its name; a later entry with
// an equal URL replaces the version. Entries read before a failure stay in the map.
void ReadSiteVersionElements(const XMLElement& container, SiteVersionMap& map);

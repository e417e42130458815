#pragma once
// A site's gather URL and its short name, the last segment of its path (empty when the
// URL has no path). The name tests are false for an empty short name. A value.

#include <string>
#include <string_view>

class SiteURL {
public:
    explicit SiteURL(std::string_view url);

    const std::string& URL() const { return url_; }
    const std::string& GetLastPathSegment() const { return shortName_; }

    [[nodiscard]] bool HasActionSiteName() const;
    [[nodiscard]] bool HasCustomSiteName() const;
    [[nodiscard]] bool HasOperatorSiteName() const;
    // None of operator, action, mailbox or custom site; false without a short name.
    [[nodiscard]] bool IsExternalSiteURL() const;

private:
    std::string url_;
    std::string shortName_;
};

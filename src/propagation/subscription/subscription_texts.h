#pragma once
// The texts of the subscription actions that do not depend on the server's state: the
// name of a site's masthead file in the action site, the relevance of the computers that
// still need the subscription, the subscribe script and the site test of the
// unsubscribe action. Texts in relevance are written as string literals. Pure; any
// thread; nothing but std::bad_alloc is thrown.

#include <string>
#include <string_view>

#include "language/relevance/relevance_composition.h"

// "{siteName}.emdm": the copy of a site's masthead that the action site carries.
[[nodiscard]] std::string SiteMastheadFileName(std::string_view siteName);

// The computers not subscribed to the site, or whose stored masthead differs in size
// from the copy in the action site.
[[nodiscard]] RelevanceText SubscriptionNeededRelevance(std::string_view siteURL,
                                                        std::string_view mastheadFileName);

// Two LF-ended lines: continue only when the action site's copy of the masthead has the
// expected SHA-1 (lower-case hex), then subscribe with it.
[[nodiscard]] std::string SubscribeScript(std::string_view mastheadFileName,
                                          std::string_view actionSiteURL,
                                          std::string_view mastheadSHA1);

// "exists site {url}".
[[nodiscard]] RelevanceText SiteSubscribedRelevance(std::string_view siteURL);

inline constexpr std::string_view kUnsubscribeScript = "unsubscribe\n";

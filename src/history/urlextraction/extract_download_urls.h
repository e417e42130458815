#pragma once
// The payload files of one action script: the files its download and prefetch
// statements name enter the URL map and the Mendule's file lists; unusable statements
// and an unparsable script only add lines to the site's problem lists, which the
// caller owns and reports. A script whose two parses both fail adds no file at all.
// Main thread only; failures other than script syntax errors propagate.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/urlextraction/url_replacement.h"
#include "history/urls/fr_url_map_manager.h"
#include "history/urls/verbosity.h"
#include "model/records/mendule_record.h"

void ExtractDownloadUrls(FRUrlMapManager& urls, std::string_view script, std::uint32_t menduleId,
                         std::string_view actionId, UrlReplacement replacement, Verbosity verbosity,
                         std::vector<TextPair>& files, std::vector<TextPair>& manualFiles,
                         std::vector<std::string>& syntaxErrors,
                         std::vector<std::string>& urlProblems);

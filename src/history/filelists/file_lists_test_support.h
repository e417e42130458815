#pragma once
// Test support for the file lists: the file-check fixture (a cache in a scratch folder,
// a URL map, a captured console) with a site map holder over that URL map, helpers that
// give it content sites and Mendules, and a scratch folder for the lists. One test at a
// time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/filechecks/file_checks_test_support.h"
#include "history/sites/fr_site_map_holder.h"
#include "history/sites/support_site_test_support.h"
#include "testing/scratch_directory.h"

namespace filelists_testing {

using sites_testing::kSupportURL;

class FileListsTest : public filechecks_testing::FileChecksTest {
protected:
    SiteRecord& AddSite(std::string_view url, std::string_view name, std::string_view flag,
                        std::uint32_t siteId) {
        return holder_.AddOrUpdateSite(url, name, flag, 1, 0, siteId);
    }

    static MenduleRecord& AddMendule(SiteRecord& site, std::uint32_t id,
                                     std::vector<TextPair> files,
                                     std::vector<TextPair> manualFiles = {}) {
        MenduleRecord mendule;
        mendule.MenduleId = id;
        mendule.Title = "Mendule " + std::to_string(id);
        mendule.Files = std::move(files);
        mendule.ManualFiles = std::move(manualFiles);
        site.mendules.push_back(std::move(mendule));
        return site.mendules.back();
    }

    FileLocation ListPath() const { return FileLocation(listFolder_.Join("files.txt")); }

    FRSiteMapHolder holder_{kSupportURL, urls_};
    testing_support::ScratchDirectory listFolder_;
};

}  // namespace filelists_testing

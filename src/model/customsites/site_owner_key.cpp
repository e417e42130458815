/*
 * Orders site owners first by kind, then within a kind by a comparison that overload resolution
 * picks: the exact overload for site names, the template for the id structs.
 */
#include "model/customsites/site_owner_key.h"

#include "model/utility/text_range_less.h"

namespace {

struct SameAlternativeLess {
    bool operator()(const CustomSiteName& a, const CustomSiteName& b) const {
        return TextRangeLess(a.GetName(), b.GetName());
    }
    template <typename Id>
    bool operator()(const Id& a, const Id& b) const {
        return a.value < b.value;
    }
};

}  // namespace

bool SignedIdKeyLess(const SiteOwnerKey& a, const SiteOwnerKey& b) {
    if (a.index() != b.index()) return a.index() < b.index();
    return std::visit(
        [&b](const auto& left) {
            using Alternative = std::decay_t<decltype(left)>;
            // The indexes are equal here, so std::get cannot throw.
            return SameAlternativeLess{}(left, std::get<Alternative>(b));
        },
        a);
}

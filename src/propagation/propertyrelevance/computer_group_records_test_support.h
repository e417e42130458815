#pragma once
// Computer-group records for the targeting tests, built from content objects the way
// the server's import provider builds them. Building needs an XMLPlatformSession and
// the crypto library started.

#include <cstdint>
#include <string>

#include "model/conversion/build_content_object.h"
#include "model/conversion/parsed_mendule.h"

namespace propertyrelevance_test {

enum class GroupForm { Automatic, Manual, NotAGroup };
enum class IssuedIn { MasterSite, OperatorSite, CustomSite };

struct GroupSpec {
    std::int32_t id = 0;
    std::string name;
    GroupForm form = GroupForm::Automatic;
    IssuedIn issuedIn = IssuedIn::MasterSite;
    // The operator's database name or the custom site's name.
    std::string issuingSite;
};

inline ParsedMendule MakeGroup(const GroupSpec& spec) {
    DatabaseObject object;
    object.SiteID = 1;
    object.Sitename = "ActionSite";
    object.ID = spec.id;
    object.IsMendule = true;
    object.Name = spec.name;
    object.SetField("Mendule Type",
                    spec.form == GroupForm::NotAGroup ? "Mendule" : "ComputerGroup");
    if (spec.form == GroupForm::Automatic) {
        object.SetField("GroupSpecificationXML",
                        R"(<SearchFilter SearchType="Computer"><SearchComponentRelevance )"
                        R"(Comparison="IsTrue"><Relevance>windows of operating system)"
                        R"(</Relevance></SearchComponentRelevance></SearchFilter>)");
    } else {
        object.SetField("Relevance", "true");
    }
    if (spec.issuedIn == IssuedIn::OperatorSite) {
        object.SetField("IsOperatorSite", "Yes");
        object.SetField("Issuer", spec.issuingSite);
    } else if (spec.issuedIn == IssuedIn::CustomSite) {
        object.SetField("CustomSiteName", spec.issuingSite);
    }
    ParsedMendule group;
    BuildContentObject(object, PropertyIndex{}, group);
    return group;
}

}  // namespace propertyrelevance_test

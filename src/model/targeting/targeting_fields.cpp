/*
 * Turns the fields of a content object into one targeting object and its kind. The constructor
 * walks the fields in order and lets the last one that builds a form win; only when none does are
 * the relevance fields gathered, and if these give nothing either, it throws. A form that needs
 * companion fields searches the whole object for them, so they may stand before or after the field
 * that names the form. The finished data is held through a shared pointer to const, which the
 * editing handle shares as well.
 */
#include "model/targeting/targeting_fields.h"

#include <map>
#include <optional>
#include <vector>

#include "foundation/templates/format_override.h"
#include "foundation/templates/message_template.h"
#include "model/fields/field_ids.h"
#include "model/search/search_definition.h"
#include "model/targeting/auto_group_targeting.h"
#include "model/targeting/id_set_targeting.h"
#include "model/targeting/name_set_targeting.h"
#include "model/targeting/property_targeting.h"
#include "model/targeting/relevance_targeting.h"

namespace {

// Compared with the whole field text, so both line ends belong to the marker; without them the
// text counts as ordinary group paths.
constexpr std::string_view kCustomRelevanceGroups = "Custom CVNAPI relevance\n\n";
constexpr std::string_view kAllComputersGroups = "All Computers\n\n";

struct Ids {
    FieldId groupSpecification = LookupFieldId("GroupSpecificationXML");
    FieldId selectedComputers = LookupFieldId("SelectedComputerList");
    FieldId selectedGroups = LookupFieldId("SelectedGroups");
    FieldId targetByList = LookupFieldId("TargetByListText");
    FieldId targetRelevance = LookupFieldId("TargetRelevance");
    FieldId customRelevance = LookupFieldId("CustomRelevance");
    FieldId parentRelevance = LookupFieldId("Parent Relevance");
    FieldId relevance = LookupFieldId("Relevance");
};

const Ids& FieldIds() {
    // Built on the first call, by one thread while others wait, and then reused, so the lookups by
    // name run once per process.
    static const Ids ids;
    return ids;
}

using Built = std::pair<TargetingKind, std::shared_ptr<const TargetingData>>;

// The automatic group of the definition, or nothing for a definition without
// components.
std::optional<Built> ReadAutoGroup(const DatabaseObject& object, std::string_view text) {
    SearchDefinition definition = ParseSearchDefinitionXML(text);
    if (definition.Components.empty()) return std::nullopt;
    std::string relevance;
    for (const ObjectField& field : object.Fields) {
        if (field.Name == "GroupJoinByIntersection") {
            // Overrides what the parsed definition holds, and only the exact text True turns the
            // flag on.
            definition.JoinByIntersection = field.Contents == "True";
        } else if (field.Name == "GroupRelevance") {
            // Replaces a relevance found earlier, while the branch below fills only an empty one.
            // With GroupRelevance g and Relevance r, g wins in either order.
            relevance = field.Contents;
        } else if (field.Id == FieldIds().relevance && relevance.empty()) {
            relevance = field.Contents;
        }
    }
    return Built{TargetingKind::AutoGroup,
                 std::make_shared<AutoGroupTargetingData>(relevance, std::move(definition))};
}

Built ReadSelectedGroups(const DatabaseObject& object, std::string_view paths) {
    std::string relevance;
    for (const ObjectField& field : object.Fields) {
        // The last TargetRelevance wins. Without one the text stays empty, which can be read back
        // but not written by PropertyTargetingData.
        if (field.Name == "TargetRelevance") relevance = field.Contents;
    }
    // The marker names no real groups, so the relevance is kept as a single custom text and the
    // paths are dropped.
    if (paths == kCustomRelevanceGroups) {
        return {TargetingKind::Relevance,
                std::make_shared<RelevanceTargetingData>(std::vector<std::string>{},
                                                         std::vector<std::string>{relevance})};
    }
    return {TargetingKind::Property, std::make_shared<PropertyTargetingData>(relevance, paths)};
}

// Tells for which objects a Relevance field is left out of the targeting. ID 5 with content type 7
// qualifies; ID 0 with type 7 does so only when IsMendule is set.
bool IsIdentifiedDefaultTargetingType(const DatabaseObject& object) {
    return (object.ID != 0 || object.IsMendule) &&
           (object.ContentType == 7 || object.ContentType == 8);
}

// The relevance fields, each list ordered by number, a later field replacing an
// earlier one of the same number. sharedParents: null when no buffers are shared.
std::optional<Built> ReadRelevanceFields(const DatabaseObject& object,
                                         ParentRelevanceTexts* sharedParents) {
    const Ids& ids = FieldIds();
    const bool defaultTargeting = IsIdentifiedDefaultTargetingType(object);
    // The maps order the texts by field number, not by place in the object. TargetRelevance,
    // CustomRelevance and Relevance share the numbers of one map, so a TargetRelevance 1 replaces
    // an earlier Relevance 1.
    std::map<std::uint32_t, std::string> parents;
    std::map<std::uint32_t, std::string> customs;
    bool hasRelevanceField = false;
    for (const ObjectField& field : object.Fields) {
        if (field.Id == ids.parentRelevance) {
            parents.insert_or_assign(field.Number, field.Contents);
        } else if (field.Id == ids.targetRelevance || field.Id == ids.customRelevance) {
            customs.insert_or_assign(field.Number, field.Contents);
        } else if (field.Id == ids.relevance) {
            // Noted even when the text is left out, because the presence of the field is what
            // selects all computers below.
            hasRelevanceField = true;
            if (!defaultTargeting) customs.insert_or_assign(field.Number, field.Contents);
        }
    }
    if (!parents.empty() || !customs.empty()) {
        std::vector<std::string> parentList;
        std::vector<std::string> customList;
        for (auto& [number, text] : parents) parentList.push_back(std::move(text));
        for (auto& [number, text] : customs) customList.push_back(std::move(text));
        return Built{TargetingKind::Relevance,
                     sharedParents != nullptr
                         ? std::make_shared<RelevanceTargetingData>(
                               sharedParents->Compress(std::move(parentList)), customList)
                         : std::make_shared<RelevanceTargetingData>(parentList, customList)};
    }
    // Reached only with both maps empty, so a single parent or custom relevance is enough to keep
    // such an object from targeting all computers.
    if (defaultTargeting && hasRelevanceField) {
        return Built{TargetingKind::Property,
                     std::make_shared<PropertyTargetingData>("true", kAllComputersGroups)};
    }
    return std::nullopt;
}

}  // namespace

MissingTargetingInformation::MissingTargetingInformation()
    : ExceptionPL(
          UTF8Message{FormatText(ResolveFormatText("Missing targeting information")).view()}) {}

TargetingFields::TargetingFields(const DatabaseObject& object,
                                 ParentRelevanceTexts* sharedParents) {
    const Ids& ids = FieldIds();
    std::optional<Built> built;
    for (const ObjectField& field : object.Fields) {
        if (field.Id == ids.groupSpecification) {
            // A definition without components leaves the earlier result in place: ids read before
            // it stay, and if nothing else was built the relevance fields get their turn.
            if (auto group = ReadAutoGroup(object, field.Contents)) built = std::move(group);
        } else if (field.Id == ids.selectedComputers) {
            built = Built{TargetingKind::ComputerIds,
                          std::make_shared<IDSetTargetingData>(ReadIdListText(field.Contents))};
        } else if (field.Id == ids.selectedGroups) {
            built = ReadSelectedGroups(object, field.Contents);
        } else if (field.Id == ids.targetByList) {
            built = Built{TargetingKind::ComputerNames,
                          std::make_shared<NameSetTargetingData>(ReadNameListText(field.Contents))};
        }
    }
    if (!built) built = ReadRelevanceFields(object, sharedParents);
    if (!built) throw MissingTargetingInformation();
    kind_ = built->first;
    data_ = std::move(built->second);
}

EditableRelevance ReadEditableText(const TargetingFields& targeting) {
    // The handle shares ownership, so the data outlives the TargetingFields it came from if need
    // be.
    return {targeting.GetData().GetRelevance(), targeting.GetSharedData()};
}

void WriteBackEditableText(EditableRelevance& handle) {
    // The owner must be set, as ReadEditableText leaves it. It stays set afterwards; only the text
    // is cleared.
    handle.owner->SetRelevance(handle.text);
    handle.text.clear();
}

/*
 * Turns a content object into a parsed Mendule in one ordered pass. Whole-object members are read
 * first; then each field goes either straight into the record or into a working state, because
 * actions, wizard and analysis need several fields that may come in any order. Once all fields are
 * in, a missing message is taken from the body, the actions are joined from their numbered parts
 * and sorted, and the wizard is set. Analysis properties come last, since they search the finished
 * actions.
 */
#include "model/conversion/build_content_object.h"

#include <openssl/obj_mac.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "data/text/byte_size_text.h"
#include "foundation/grammar/time_language.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"
#include "model/conversion/body_texts.h"
#include "model/conversion/field_numbers.h"
#include "model/conversion/mendule_field_value.h"
#include "model/conversion/release_date.h"
#include "model/issuing/delay_field.h"
#include "model/kinds/action_script_types.h"
#include "model/kinds/four_char_code.h"
#include "model/settings/success_criteria.h"
#include "model/settingsxml/action_settings_xml.h"

namespace {

constexpr std::string_view kHeaderPrefix = "MIME_";

// What the field loop gathers for the actions and the analysis; dropped after one call.
// The scripts are views into the object's fields, copied once into the actions.
struct WorkingState {
    // Keyed by field number, so actions are built in number order whatever the order of the
    // fields; a later field with the same number replaces the earlier one.
    std::map<std::uint32_t, std::string> contentIDs;
    std::map<std::uint32_t, std::string_view> scripts;
    std::map<std::uint32_t, std::string_view> scriptTypes;
    // These three maps are looked up by an action's description number, not by the number of its
    // content id field.
    std::map<std::uint32_t, std::string> prelinks;
    std::map<std::uint32_t, std::string> links;
    std::map<std::uint32_t, std::string> postlinks;
    // Content id to the number of its "ActionDescriptionContentID" field.
    std::map<std::string, std::uint32_t> descriptionNumbers;
    std::map<std::uint32_t, ContentActionSettings> settings;
    std::map<std::uint32_t, ContentSuccessCriteria> criteria;
    // Once set, this one description serves all actions of the object and hides the other sources.
    std::optional<ActionLinkText> description;
    // Optional, so that a field present but empty still counts; a wizard needs all three.
    std::optional<std::string> wizardDataStore;
    std::optional<std::string> wizardName;
    std::optional<std::string> wizardStartURL;
    std::string propertyIDSet;
    // Tells an empty Message field from an absent one: only the absent one lets the body supply
    // the message.
    bool sawMessage = false;
};

void ReadObjectMembers(const DatabaseObject& object, ParsedMendule& mendule,
                       ParentRelevanceTexts* sharedParents) {
    mendule.Issuing = IssuingFields(object);
    mendule.Targeting.emplace(object, sharedParents);
    mendule.Delay = ReadDelayField(object);
    mendule.SiteID = object.SiteID;
    mendule.MenduleID = object.ID;
    mendule.Title = object.Name;
    // The case of the site name does not matter, so "actionsite" counts as well. Other objects
    // keep Username and ContentDigests unset.
    mendule.IsActionSite =
        !object.Sitename.empty() && EqualIgnoringCase(object.Sitename, "ActionSite");
    mendule.ParentIsOne = object.ParentID == 1;
    if (mendule.IsActionSite) {
        mendule.Username = object.Username;
        mendule.ContentDigests = ComputeContentDigest(object, NID_sha256);
    }
}

// Splits at the first "=" only: "count=12" adds 12 under "count", and "a=b=c" would pass "b=c" on
// as the value. Text without "=" is dropped. A repeated name adds a further value in field order
// instead of replacing the first.
void ReadMenduleField(std::string_view contents, ParsedMendule& mendule) {
    const std::size_t equals = contents.find('=');
    if (equals == std::string_view::npos) return;
    mendule.MenduleFields[std::string(contents.substr(0, equals))].push_back(
        ParseMenduleFieldValue(contents.substr(equals + 1)));
}

void ReadField(const ObjectField& field, WorkingState& state, ParsedMendule& mendule) {
    const std::string& contents = field.Contents;
    const std::uint32_t number = field.Number;
    // The cast relies on the enumerators having the same values as the ids from the field table; a
    // mismatch would send a field to the wrong case without an error.
    switch (static_cast<ConvertedField>(field.Id)) {
        case ConvertedField::Unknown:
            // Names the field table does not know become headers when they carry the prefix, and
            // are dropped otherwise. A prefixed name with an id of its own, such as the one for
            // CVE, takes its own case and does not appear among the headers.
            if (std::string_view(field.Name).starts_with(kHeaderPrefix)) {
                mendule.Headers[field.Name.substr(kHeaderPrefix.size())] = contents;
            }
            break;
        case ConvertedField::Body:
            mendule.Body = contents;
            break;
        case ConvertedField::ContentID:
            state.contentIDs[number] = contents;
            break;
        case ConvertedField::DownloadSize:
            // An empty size leaves the member unset instead of being handed to the parser.
            if (!contents.empty()) mendule.DownloadSize = ParseByteSize(contents);
            break;
        case ConvertedField::Category:
            mendule.Category = contents;
            break;
        case ConvertedField::Source:
            mendule.Source = contents;
            break;
        case ConvertedField::SourceID:
            mendule.SourceID = contents;
            break;
        case ConvertedField::SourceSeverity:
            mendule.SourceSeverity = contents;
            break;
        case ConvertedField::CVE:
            mendule.CVE = contents;
            break;
        case ConvertedField::SANS:
            mendule.SANS = contents;
            break;
        case ConvertedField::SourceReleaseDate:
            mendule.SourceReleaseDate = ParseSourceReleaseDate(contents);
            break;
        case ConvertedField::DefaultAction:
            mendule.DefaultAction = contents;
            break;
        case ConvertedField::MenduleType:
            mendule.Kind = ParseMenduleKind(contents);
            break;
        case ConvertedField::WizardDataStore:
            state.wizardDataStore = contents;
            break;
        case ConvertedField::WizardName:
            state.wizardName = contents;
            break;
        case ConvertedField::WizardStartURL:
            state.wizardStartURL = contents;
            break;
        case ConvertedField::PropertyIDSet:
            state.propertyIDSet = contents;
            break;
        case ConvertedField::Message:
            mendule.Message = CompressedUTF8String(contents);
            state.sawMessage = true;
            break;
        case ConvertedField::DigestFileName:
            mendule.DigestFileName = contents;
            break;
        case ConvertedField::EvaluateMembershipOnClient:
            // Only the exact text "True" sets the flag; "true" leaves it false.
            mendule.EvaluateMembershipOnClient = contents == "True";
            break;
        case ConvertedField::BaselineSettings: {
            // Filled apart and moved in afterwards, so a reader that throws leaves
            // BaselineSettings as it was.
            ActionSettings settings;
            ReadActionSettingsXML(contents, settings);
            mendule.BaselineSettings = std::move(settings);
            break;
        }
        case ConvertedField::ComponentsXML:
            mendule.BaselineComponents = ParseBaselineComponentCollectionXML(contents);
            break;
        case ConvertedField::ActionDescription:
            // Text that cannot be split still sets the description, to the default link text, and
            // so still keeps the body from being consulted.
            state.description = SplitActionDescriptionField(contents);
            break;
        case ConvertedField::ActionDescriptionPrelink:
            state.prelinks[number] = contents;
            break;
        case ConvertedField::ActionDescriptionLink:
            state.links[number] = contents;
            break;
        case ConvertedField::ActionDescriptionPostlink:
            state.postlinks[number] = contents;
            break;
        case ConvertedField::ActionScript:
            state.scripts[number] = contents;
            break;
        case ConvertedField::ActionType:
            state.scriptTypes[number] = contents;
            break;
        case ConvertedField::ActionDescriptionContentID:
            // Stored from id to number, the reverse of the other maps, because the actions are
            // looked up by id. The key is compared with case, unlike the ids in settings and
            // criteria.
            state.descriptionNumbers[contents] = number;
            break;
        case ConvertedField::ActionSettings:
            state.settings[number] = ReadContentActionSettingsXML(contents);
            break;
        case ConvertedField::SuccessCriteria:
            state.criteria[number] = ReadContentSuccessCriteriaXML(contents);
            break;
        case ConvertedField::MenduleField:
            ReadMenduleField(contents, mendule);
            break;
        case ConvertedField::DomainID:
            mendule.DomainID = MakeFourCharCode(contents);
            break;
        case ConvertedField::ModificationTime:
            mendule.ModificationTime = ParseTime(contents);
            break;
        case ConvertedField::AnalysisMaxPropertyID:
            if (!contents.empty()) mendule.AnalysisMaxPropertyID = ParseDecimalUInt32(contents);
            break;
        default:
            break;  // targeting and issuing fields, read with the whole object
    }
}

// The last entry, in field order, that names the action or, unnamed, shares its number.
template <typename Entry>
const Entry* MatchingEntry(const std::map<std::uint32_t, Entry>& entries, std::uint32_t number,
                           std::string_view contentID) {
    // The walk does not stop at the first match, so the highest field number wins. For action 2
    // named "Action2", an unnamed entry 2 matches first and an entry 9 naming "action2" then
    // replaces it. An entry that names another action does not match, even under the same number.
    const Entry* found = nullptr;
    for (const auto& [entryNumber, entry] : entries) {
        if (EqualIgnoringCase(entry.ContentID, contentID) ||
            (entry.ContentID.empty() && entryNumber == number)) {
            found = &entry;
        }
    }
    return found;
}

// A missing number gives empty text, so an action may lack its type or its script.
std::string TextAt(const std::map<std::uint32_t, std::string_view>& texts, std::uint32_t number) {
    const auto found = texts.find(number);
    return found == texts.end() ? std::string() : std::string(found->second);
}

ActionLinkText ActionDescriptionOf(const WorkingState& state, std::uint32_t descriptionNumber,
                                   const std::string& contentID, const ParsedMendule& mendule) {
    // The single field comes first, then the three numbered parts, then the body. The parts count
    // only when all three exist under the same number; with one missing, the body is split
    // instead. An action without a description number looks under 0.
    if (state.description) return *state.description;
    if (state.prelinks.contains(descriptionNumber) && state.links.contains(descriptionNumber) &&
        state.postlinks.contains(descriptionNumber)) {
        return ActionLinkText{state.prelinks.at(descriptionNumber),
                              state.links.at(descriptionNumber),
                              state.postlinks.at(descriptionNumber)};
    }
    return SplitActionDescription(mendule.Body, contentID);
}

// Needs all fields read and HasMessage settled, since both the choice of actions and their
// descriptions depend on them.
void BuildActions(WorkingState& state, ParsedMendule& mendule) {
    for (const auto& [number, contentID] : state.contentIDs) {
        // The subscript inserts 0 for an id without a description number. The sort below calls
        // at() on the same map and would throw without that entry.
        const std::uint32_t descriptionNumber = state.descriptionNumbers[contentID];
        MenduleAction action;
        action.ActionId = contentID;
        action.Script =
            ActionScript{TextAt(state.scriptTypes, number), TextAt(state.scripts, number)};
        // A deleting action is left out only if the Mendule has a Message field; without one it
        // stays in the list like the others.
        if (mendule.HasMessage && IsMenduleDeleteScript(action.Script)) continue;
        action.Description = ActionDescriptionOf(state, descriptionNumber, contentID, mendule);
        if (const auto* criteria = MatchingEntry(state.criteria, number, contentID)) {
            action.Criteria = criteria->Criteria;
        }
        if (const auto* settings = MatchingEntry(state.settings, number, contentID)) {
            action.Settings = settings->Settings;
        }
        mendule.Actions.push_back(std::move(action));
    }
    // Actions are ordered by description number, with those that have none, and so hold 0, in
    // front. Stability keeps equal numbers in field number order: with A at 1 and B at 2 and only
    // A given description number 5, the result is B, A.
    std::stable_sort(mendule.Actions.begin(), mendule.Actions.end(),
                     [&state](const MenduleAction& a, const MenduleAction& b) {
                         return state.descriptionNumbers.at(a.ActionId) <
                                state.descriptionNumbers.at(b.ActionId);
                     });
}

// Numbers each ended by a tab; text after the last tab is not read.
void ReadPropertyIDSet(std::string_view text, const PropertyIndex& properties,
                       ParsedMendule& mendule) {
    // For "12\t99\t13" the loop looks up 12 and 99 and stops with "13" left over. Numbers absent
    // from the index are skipped; a piece that is no numeral raises the parser's error.
    for (std::size_t tab = text.find('\t'); tab != std::string_view::npos; tab = text.find('\t')) {
        const auto found = properties.find(ParseDecimalUInt32(text.substr(0, tab)));
        if (found != properties.end()) mendule.PropertyKeys.insert(found->second);
        text.remove_prefix(tab + 1);
    }
}

void ReadAnalysisProperties(const WorkingState& state, const PropertyIndex& properties,
                            ParsedMendule& mendule) {
    // Takes the first template in the sorted order; further ones are not read.
    const auto templateAction =
        std::find_if(mendule.Actions.begin(), mendule.Actions.end(),
                     [](const MenduleAction& action) { return IsAnalysisTemplate(action.Script); });
    if (templateAction != mendule.Actions.end()) {
        ReadAnalysisTemplate(templateAction->Script.ScriptText, mendule.AnalysisProperties);
        for (const AnalysisProperty& property : mendule.AnalysisProperties) {
            // Template properties belong to this Mendule, so their keys are made from its own site
            // and id, unlike those of the id set, which come from the index.
            mendule.PropertyKeys.insert({mendule.SiteID, mendule.MenduleID, property.ID});
        }
    }
    // The id set is only a fallback, for when there is no template or it yielded no properties.
    if (mendule.PropertyKeys.empty()) ReadPropertyIDSet(state.propertyIDSet, properties, mendule);
}

}  // namespace

void BuildContentObject(const DatabaseObject& object, const PropertyIndex& properties,
                        ParsedMendule& mendule, ParentRelevanceTexts* sharedParents) {
    ReadObjectMembers(object, mendule, sharedParents);
    WorkingState state;
    for (const ObjectField& field : object.Fields) ReadField(field, state, mendule);
    // Decided after the loop, because the Body field may come after the point where a Message
    // would stand. HasMessage is only ever cleared here, so the record must arrive with it true,
    // as a default-constructed one does.
    if (!state.sawMessage) {
        mendule.HasMessage = false;
        mendule.Message = CompressedUTF8String(ExtractBodyMessage(mendule.Body));
    }
    BuildActions(state, mendule);
    if (state.wizardDataStore && state.wizardName && state.wizardStartURL) {
        mendule.Wizard =
            WizardInfo{*state.wizardDataStore, *state.wizardName, *state.wizardStartURL, 0};
    }
    // Must follow BuildActions, which supplies the scripts to search, and the field loop, which
    // sets Kind.
    if (mendule.Kind == MenduleKind::Analysis) ReadAnalysisProperties(state, properties, mendule);
}

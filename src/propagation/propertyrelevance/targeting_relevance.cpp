/*
 * Turns a targeting clause set into one relevance expression. GenerateTargetingRelevance walks the
 * clauses in order, hands those that carry relevance to the helper for their kind and gathers the
 * wrapped parts; CombineParts then joins them and adds the version condition. Marker clauses only
 * set flags, and ignored clauses leave no trace. Some clauses are changed as they are visited, so
 * the caller's set also carries results back.
 */
#include "propagation/propertyrelevance/targeting_relevance.h"

#include <string>
#include <vector>

#include "foundation/templates/format_override.h"
#include "propagation/propertyrelevance/builtin_retrieved_properties.h"
#include "propagation/propertyrelevance/computer_groups.h"
#include "propagation/propertyrelevance/search_relevance.h"

namespace {

// Bundles references to the caller's arguments for the helpers, so it must not outlive the call.
struct ClauseInputs {
    const ParsedMenduleMap& computerGroups;
    const RetrievedPropertyMap& properties;
    const MastheadOperatorList& operators;
    const PropagationSite& site;
    const IANANamedTextEncoding& encoding;
};

RelevanceText RelevanceClausePart(const TargetingClause& clause) {
    RelevanceText part = ExistsTrueWhoseRelevance(clause.Relevance);
    // The negation goes around the wrapped clause, so an expression that fails on the client
    // counts as false inside and the negated clause as true.
    if (clause.Relation == kNegatedRelevanceRelation) return NotRelevance(part.view());
    return part;
}

RelevanceText GroupClausePart(const TargetingClause& clause, const ClauseInputs& inputs) {
    const std::optional<ParsedMenduleKey> key =
        FindComputerGroupByName(clause.Value, inputs.computerGroups, inputs.site,
                                OtherSiteGroups::Allowed, GroupVisibility::Respected);
    if (!key) {
        throw UnableToGenerateRelevance(UTF8Message{
            FormatText(ResolveFormatText("No such group name: {name}").Append(clause.Value))
                .view()});
    }
    const RelevanceText membership =
        ComputerGroupRelevance(inputs.computerGroups.at(*key), inputs.operators);
    RelevanceText part = ExistsTrueWhoseRelevance(membership.view());
    if (clause.Relation == kNegatedGroupRelation) return NotRelevance(part.view());
    return part;
}

// The clients' own sites are operator sites named "opsite..."; the property's question
// would report them too.
std::string_view PropertyQuestion(const RetrievedProperty& property) {
    // Name and reservation must both match: a custom property with the same name keeps its own
    // question.
    if (property.Reservation == PropertyReservation::Reserved &&
        BuiltinRetrievedPropertyID(property.Name) == kSubscribedSitesPropertyID) {
        return "names of sites whose (name of it does not start with \"opsite\")";
    }
    // The view points into the property, which must live until the text has been used; here it is
    // an entry of the caller's table.
    return property.GetQuestion();
}

RelevanceText PropertyClausePart(TargetingClause& clause, const ClauseInputs& inputs) {
    const auto found = inputs.properties.find(clause.PropertyKey);
    // The key is a pair, so ID 41 of site 4 is not found when the table holds only ID 41 of site
    // 3.
    if (found == inputs.properties.end()) throw NoSuchRetrievedPropertyID();
    const RelevanceText search = GenerateSearchRelevance(
        PropertyQuestion(found->second), clause.Relation, clause.Value, inputs.encoding);
    // The clause receives the search without the wrapping; only the returned part is wrapped. The
    // "not exists" of a negative match therefore sits inside the wrapping, where a client error
    // still counts as false.
    clause.Relevance = search.view();
    return ExistsTrueWhoseRelevance(search.view());
}

RelevanceText CombineParts(const std::vector<RelevanceText>& parts, std::int32_t combination,
                           ClientVersionRequirement version) {
    const RelevanceText combined =
        combination == kAllClausesCombination ? AndAllRelevance(parts) : OrAllRelevance(parts);
    if (version == ClientVersionRequirement::Version6OrLater) {
        return AndRelevance("version of client >= \"6.0.0.0\"", combined.view());
    }
    return OrRelevance("version of client < \"6.0.0.0\"", combined.view());
}

}  // namespace

TargetingRelevance GenerateTargetingRelevance(
    const ParsedMenduleMap& computerGroups, const RetrievedPropertyMap& properties,
    const MastheadOperatorList& operators, const PropagationSite& site, TargetingClauseSet& clauses,
    ClientVersionRequirement version, const IANANamedTextEncoding& encoding) {
    const ClauseInputs inputs{computerGroups, properties, operators, site, encoding};
    TargetingRelevance result;
    std::vector<RelevanceText> parts;
    for (TargetingClause& clause : clauses.Clauses) {
        switch (clause.Kind) {
            case kRelevanceClause:
                if (clause.Relevance.empty()) {
                    throw UnableToGenerateRelevance(UTF8Message{
                        FormatText(ResolveFormatText("Cannot add blank relevance clause."))
                            .view()});
                }
                parts.push_back(RelevanceClausePart(clause));
                result.Empty = false;
                break;
            case kAlternativeRelevanceClause:
                // The relation must be replaced before the part is built, because
                // RelevanceClausePart reads it: an alternative relation of 5 negates the clause.
                clause.Kind = clause.AlternativeKind;
                clause.PropertyKey = clause.AlternativeKey;
                clause.Relation = clause.AlternativeRelation;
                parts.push_back(RelevanceClausePart(clause));
                result.Empty = false;
                break;
            case kGroupClause:
                parts.push_back(GroupClausePart(clause, inputs));
                result.Empty = false;
                break;
            case kIgnoredClause:
                break;
            case kMarker9Clause:
                // Clears Empty without adding a part, so a set of markers alone gives "false" but
                // can be told from an empty set.
                result.Empty = false;
                result.Marker9 = true;
                break;
            case kMarker8Clause:
                result.Marker8 = true;
                result.Empty = false;
                break;
            default:
                parts.push_back(PropertyClausePart(clause, inputs));
                result.Empty = false;
                break;
        }
    }
    // With no parts the result is a bare "false" without a version condition, and CombineParts is
    // not called on an empty list.
    result.Relevance = parts.empty()
                           ? std::string("false")
                           : std::string(CombineParts(parts, clauses.Combination, version).view());
    return result;
}

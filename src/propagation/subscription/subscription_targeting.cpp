/*
 * Builds the relevance that decides which computers a subscription action applies to.
 * MakeTargetingRelevance turns the kind into a constant text or, for selected computers, into one
 * generated from the clause set, and MakeSubscriptionRelevance narrows that by the site's
 * relevance and the caller's. Only the selected kind reads the database.
 */
#include "propagation/subscription/subscription_targeting.h"

#include "foundation/charset/process_encodings.h"
#include "propagation/importprovider/database_content_import_data_provider.h"
#include "propagation/propertyrelevance/targeting_relevance.h"
#include "propagation/userdata/secure_data_context.h"
#include "serverdb/adminfields/admin_field_masthead.h"

namespace {

RelevanceText SelectedComputersRelevance(const PropagationContext& context,
                                         const TargetingClauseSet& clauseSet) {
    // The masthead is loaded from the admin fields on each call; it serves both the secure data
    // context and, through its operators, the generator.
    Masthead actionSite;
    LoadMastheadFromAdminFields(actionSite, context.GetDatabase());
    const SigningMaterial signing = context.GetSigningMaterial();
    const SecureDataContext secureData(signing.chain, signing.certificate, actionSite);
    DatabaseContentImportDataProvider provider(secureData, context.GetDatabase());
    // Both maps are held by reference, so the provider has to stay alive until the relevance is
    // generated.
    const RetrievedPropertyMap& properties = provider.GetRetrievedProperties({});
    const ParsedMenduleMap& groups = provider.GetComputerGroups();
    // The generator works on this copy, which keeps the caller's clauses as they were.
    TargetingClauseSet clauses = clauseSet;
    const TargetingRelevance generated = GenerateTargetingRelevance(
        groups, properties, actionSite.operators, PropagationSite(), clauses,
        ClientVersionRequirement::Version6OrLater, GetDeploymentEncoding());
    return RelevanceText(generated.Relevance);
}

}  // namespace

RelevanceText MakeTargetingRelevance(const PropagationContext& context,
                                     const SubscriptionTargeting& targeting) {
    switch (targeting.kind) {
        case kTargetEveryComputer:
            return RelevanceText("true");
        case kTargetSelectedComputers:
            return SelectedComputersRelevance(context, targeting.clauses);
        // Unknown and negative kinds end here, so an unexpected number reaches no computer rather
        // than every one.
        default:
            return RelevanceText("false");
    }
}

RelevanceText MakeSubscriptionRelevance(const PropagationContext& context, const Masthead& masthead,
                                        const SubscriptionTargeting& targeting,
                                        std::string_view extraRelevance) {
    // An empty operand is left out here: beside a "true" one it would be the result.
    RelevanceText relevance = MakeTargetingRelevance(context, targeting);
    const std::string_view siteRelevance = masthead.fields.relevantWhen.view();
    // With kind 0, site relevance "a" and extra "x = 1", the starting "true" is dropped to leave
    // "a", and the next step gives "(a) AND (x = 1)".
    if (!siteRelevance.empty()) relevance = AndRelevance(relevance.view(), siteRelevance);
    if (!extraRelevance.empty()) relevance = AndRelevance(relevance.view(), extraRelevance);
    return relevance;
}

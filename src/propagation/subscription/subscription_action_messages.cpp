/*
 * Composes the relevance of a subscribe or unsubscribe action and returns the finished signed
 * message. Both public functions gather their texts in SubscriptionActionFields and pass them to
 * one helper, which makes the content object, writes it as a document and signs that document.
 */
#include "propagation/subscription/subscription_action_messages.h"

#include "language/relevance/relevance_composition.h"
#include "propagation/subscription/action_site_signing.h"
#include "propagation/subscription/subscription_action_document.h"

namespace {

NamedText WriteSignedActionMessage(const PropagationContext& context,
                                   const SubscriptionActionFields& fields) {
    // Two times are in play: the object carries the run's issue time, while the document is
    // written as of the current system time.
    const NamedText document = WriteSubscriptionActionDocument(
        MakeSubscriptionActionObject(fields, context.GetIssueTime()), GetCurrentSystemTime());
    const SigningMaterial signing = context.GetSigningMaterial();
    return SignActionSiteDocument(document, context.GetDatabase(), signing.certificate,
                                  signing.key);
}

}  // namespace

NamedText WriteSubscribeActionMessage(const PropagationContext& context, ActionID id,
                                      std::string_view title, std::string_view relevance1,
                                      std::string_view relevance2, std::string_view script) {
    // Kept in a named variable because the fields hold only a view of it, which must stay valid
    // until the message is written.
    const RelevanceText relevance = AndRelevance(relevance1, relevance2);
    const std::string_view actionSiteURL = context.GetActionSiteMasthead().fields.gatherURL.View();
    return WriteSignedActionMessage(context, {id, title, relevance.view(), script, actionSiteURL});
}

NamedText WriteUnsubscribeActionMessage(const PropagationContext& context, ActionID id,
                                        std::string_view title, std::string_view siteRelevance,
                                        std::string_view targetRelevance, std::string_view script,
                                        std::string_view siteURL) {
    // The negated text is a temporary that lasts until the end of this statement, long enough for
    // AndRelevance to read it. For a target of "false" the second operand is "not (false)".
    const RelevanceText relevance =
        AndRelevance(siteRelevance, NotRelevance(targetRelevance).view());
    return WriteSignedActionMessage(context, {id, title, relevance.view(), script, siteURL});
}

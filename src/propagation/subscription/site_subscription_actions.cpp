/*
 * Builds the action documents that subscribe clients to a site or unsubscribe them from it. Both
 * functions derive the site's own condition and the targeting relevance separately, add a title
 * with the site's URL, and hand everything to a message writer together with an ID made from the
 * masthead's serial number.
 */
#include "propagation/subscription/site_subscription_actions.h"

#include <string>

#include "foundation/templates/message_template.h"
#include "propagation/subscription/subscription_action_ids.h"
#include "propagation/subscription/subscription_action_messages.h"
#include "propagation/subscription/subscription_texts.h"

NamedText MakeSubscribeSiteAction(const PropagationContext& context, const Masthead& masthead,
                                  const OpenSSLHashValue& mastheadSHA1,
                                  const SubscriptionTargeting& targeting,
                                  std::string_view extraRelevance) {
    const std::string fileName = SiteMastheadFileName(masthead.fields.siteName.View());
    const std::string_view siteURL = masthead.fields.gatherURL.View();
    // Gets the file name as well as the URL, and SubscribeScript below gets the same name, so the
    // condition and the script refer to one masthead file.
    const RelevanceText needed = SubscriptionNeededRelevance(siteURL, fileName);
    const RelevanceText targeted =
        MakeSubscriptionRelevance(context, masthead, targeting, extraRelevance);
    // The URL passed here is that of the context's action site, not of the site being subscribed
    // to; the hash goes in as hexadecimal text.
    const std::string script =
        SubscribeScript(fileName, context.GetActionSiteMasthead().fields.gatherURL.View(),
                        mastheadSHA1.ToHexText().view());
    const RelevanceText title =
        FormatText(LiteralFormatText("Subscribe to Site {url}").Append(siteURL));
    return WriteSubscribeActionMessage(context, SubscribeActionID(masthead.GetSerialNumber()),
                                       title.view(), needed.view(), targeted.view(), script);
}

NamedText MakeUnsubscribeSiteAction(const PropagationContext& context, const Masthead& masthead,
                                    const SubscriptionTargeting& targeting,
                                    std::string_view extraRelevance) {
    const std::string_view siteURL = masthead.fields.gatherURL.View();
    const RelevanceText subscribed = SiteSubscribedRelevance(siteURL);
    const RelevanceText targeted =
        MakeSubscriptionRelevance(context, masthead, targeting, extraRelevance);
    const RelevanceText title =
        FormatText(LiteralFormatText("Unsubscribe from Site {url}").Append(siteURL));
    // The script is a constant and names no site, so the URL is passed to the writer as an
    // argument of its own.
    return WriteUnsubscribeActionMessage(context, UnsubscribeActionID(masthead.GetSerialNumber()),
                                         title.view(), subscribed.view(), targeted.view(),
                                         kUnsubscribeScript, siteURL);
}

/*
 * Turns the fields of a subscription action into a content object and that object into the text of
 * an action digest. The object comes first: the writer reads it back as an Action at a given time
 * and sends the digest through a chain that flattens line ends and labels the encoding. The result
 * is unsigned.
 */
#include "propagation/subscription/subscription_action_document.h"

#include <string>

#include "data/mime/line_flattener.h"
#include "data/mime/message_writer.h"
#include "foundation/charset/process_encodings.h"
#include "foundation/charset/text_encoding_data_labeller.h"
#include "foundation/text/ustring_builder.h"
#include "model/settings/action_message_time_interval.h"
#include "model/settings/success_criteria.h"
#include "propagation/actionmime/action_mime.h"

namespace {

constexpr std::int32_t kActionContentType = 7;
constexpr std::string_view kActionSiteName = "ActionSite";
// Interval number whose name, as written to RetryDelay, is "1 hour".
constexpr std::int32_t kOneHourInterval = 8;

}  // namespace

DatabaseObject MakeSubscriptionActionObject(const SubscriptionActionFields& fields,
                                            const DateTime& issueTime) {
    // The ID becomes a signed number here. IDs with top byte 0x7E or 0x7F stay below 0x80000000
    // and so remain positive: 0x7F345678 is 2134136440.
    DatabaseObject object(0, kActionSiteName, static_cast<std::int32_t>(fields.id.value), false,
                          issueTime.ToMicrosecondsSinceEpoch(), "", kActionContentType,
                          fields.title, 0, {}, {}, "");
    // The fields are kept in the order of these calls. SetField stores a field under number 0,
    // AddField under number 1, so the two are not interchangeable.
    object.SetField("Name", fields.title);
    object.SetField("TimeIssued", FormatDateTime(issueTime).view());
    object.SetField("IsSubscriptionAction", "Yes");
    object.AddField("Relevance", fields.relevance);
    object.AddField("EmbeddedAction", fields.script);
    object.AddField("____EmbeddedActionType", "application/x-Mendule-Windows-Shell");
    object.AddField("SuccessCriteria",
                    SuccessCriteriaToXML(SuccessCriteria::SubscriptionDefault()));
    object.SetField("SourceSiteName", object.Sitename);
    object.SetField("SourceSiteURL", fields.sourceSiteURL);
    object.SetField("RetryCount", "999");
    object.SetField("RetryDelay", GetActionMessageTimeIntervalName(kOneHourInterval));
    object.SetField("TryCount", "0");
    object.SetField("ActiveUserRelevance", "true");
    return object;
}

NamedText WriteSubscriptionActionDocument(const DatabaseObject& object, TimeInterval currentTime) {
    const Action action(object, currentTime);
    const IANANamedTextEncoding& encoding = GetDeploymentEncoding();
    // The chain is built from its end: writer to flattener to labeller to collected text. Each
    // stage refers to the one declared before it, so the order of declaration also keeps every
    // target alive longer than its user.
    UStringBuilder<IANANamedTextEncoding> collected(256);
    TextEncodingDataLabeller<IANANamedTextEncoding> labeller(collected, encoding);
    // Gives the script's bare LF line ends the CR LF form that the rest of the document has.
    LineFlattener flattener("\r\n", labeller);
    MessageWriter writer;
    writer.SetOutput(flattener);
    const ActionMessageTexts texts{"", "actionsite", ""};
    WriteActionDigest(writer, encoding, action, ActionClients::Legacy, texts, nullptr, {});
    return collected.TakeText();
}

/*
 * Gathers header and body events into one object that is reused for each Mendule of the file. A
 * plain Mendule is complete at Finish, a related one when its container ends. Headers of a digest
 * itself are moved onto two stacks when the digest starts, and its Mendules inherit from there
 * until it ends. Completion checks the id, then the type, then any failure kept from the
 * description, before the handler gets the object. The fields are cleared afterwards, so that
 * nothing runs over into the next Mendule.
 */
#include "model/digest/mendule_digest_receiver.h"

#include <utility>

#include "foundation/base/debuggable_exception.h"
#include "foundation/grammar/interval_language.h"
#include "foundation/log/log_line.h"
#include "foundation/time/date_time.h"
#include "model/kinds/mendule_kind.h"

namespace {

// Used when the Content-Type names no charset: an unlabelled byte E9 then reads as "é".
constexpr std::string_view kDefaultCharset = "iso-8859-1";

}  // namespace

MenduleDigestReceiver::MenduleDigestReceiver(DigestFileContext context,
                                             MenduleContentHandler& handler,
                                             SiteProblemReport& problems)
    : context_(std::move(context)), handler_(handler), problems_(problems) {
    // Set once for the whole file, since the one object serves its Mendules in turn; only the ID
    // changes with each.
    object_.SiteID = context_.SiteID;
    object_.Sitename = context_.SiteName;
    object_.IsMendule = true;
    object_.CreationTime = GetCurrentSystemTime();
}

bool MenduleDigestReceiver::Cancelled() const {
    // Without a flag the read cannot be cancelled. The flag is looked at when an event starts, so
    // a value or body already under way still runs to its end.
    return context_.CancelFlag != nullptr && *context_.CancelFlag != 0;
}

void MenduleDigestReceiver::Start(StreamOffset) {
    // Back to the default for each part, so that a part without a charset does not take over the
    // one read before it.
    charsetParser_.Reset(ContentTypeCodes::kTextPlain);
}

DataReceiver& MenduleDigestReceiver::StartHeader(StreamOffset, std::string_view name) {
    if (Cancelled()) return GetIgnoreDataReceiver();
    HeaderEffect effect = LookupHeaderEffect(name);
    switch (effect.Role) {
        case HeaderRole::ContentType:
            // The value is needed twice: as plain text for "ActionType" and parsed for its
            // charset. The tee feeds both, and it is a member because the caller goes on using the
            // returned reference.
            contentTypeCollector_.Then(
                [this](const std::string& text) { contentTypeText_ = text; });
            return contentTypeTee_.emplace(contentTypeCollector_, charsetFields_);
        case HeaderRole::MenduleId:
            return idReceiver_;
        case HeaderRole::MenduleType:
            // Kept aside and not yet a field, because CompleteMendule first checks that the kind
            // is known.
            return valueCollector_.Then([this](const std::string& text) { typeText_ = text; });
        case HeaderRole::Ignored:
            return GetIgnoreDataReceiver();
        case HeaderRole::SetField:
            // One collector serves these headers in turn. The callback runs at the value's end,
            // after this function has returned, so it must own the field name.
            return valueCollector_.Then(
                [this, field = std::move(effect.FieldName)](const std::string& text) {
                    object_.SetField(field, text);
                });
        case HeaderRole::AddField:
            break;
    }
    return valueCollector_.Then([this, field = std::move(effect.FieldName)](
                                    const std::string& text) { object_.AddField(field, text); });
}

LineReceiver& MenduleDigestReceiver::StartBody(StreamOffset) {
    if (Cancelled()) return GetIgnoreLineReceiver();
    // In a related Mendule the first body is the description and each later one an action script.
    // Type and script are added once per part, so their numbers stay in step: the third part gives
    // "ActionType" 2 and "ActionScript" 2.
    if (inRelated_ && !firstPartToCome_) {
        object_.AddField("ActionType", contentTypeText_);
        valueCollector_.Then(
            [this](const std::string& text) { object_.AddField("ActionScript", text); });
        return flattener_.Connect(valueCollector_);
    }
    firstPartToCome_ = false;
    const std::string_view charset = charsetParser_.GetCharset();
    // Kept in a member because the description is only read at the end of the body.
    bodyCharset_ = charset.empty() ? kDefaultCharset : charset;
    bodyCollector_.Then([this](const std::string& body) {
        // A failure is only noted here, as further parts may follow; CompleteMendule reports it
        // once. A StopRequest passes through, since it ends the read and is no fault of this
        // Mendule.
        try {
            handler_.ReadDescription(object_, body, bodyCharset_);
        } catch (const StopRequest&) {
            throw;
        } catch (const std::exception& error) {
            failure_ = error.what();
        }
    });
    return flattener_.Connect(bodyCollector_);
}

void MenduleDigestReceiver::Finish(StreamOffset) {
    // Inside a related container this marks the end of one part only; EndContainer completes the
    // Mendule.
    if (!inRelated_) CompleteMendule();
}

bool MenduleDigestReceiver::StartContainer(StreamOffset, ContentTypeCode code) {
    if (Cancelled()) return false;
    switch (code) {
        case ContentTypeCodes::kMultipartDigest:
            StartDigestLevel();
            return true;
        case ContentTypeCodes::kMultipartRelated:
            inRelated_ = true;
            firstPartToCome_ = true;
            return true;
        case ContentTypeCodes::kMultipartSigned:
        case ContentTypeCodes::kMessageRFC822:
            // ClearMendule leaves the id alone, so without this a Mendule lacking the header would
            // pass under the id of the one before it.
            idReceiver_.Clear();
            return true;
        default:
            return false;
    }
}

void MenduleDigestReceiver::EndContainer(StreamOffset, ContentTypeCode code) {
    // Both stacks hold one entry per open digest, so testing one is enough. The test matters
    // because pop_back on an empty vector is undefined.
    if (code == ContentTypeCodes::kMultipartDigest && !childDelays_.empty()) {
        parentRelevances_.pop_back();
        childDelays_.pop_back();
    } else if (code == ContentTypeCodes::kMultipartRelated) {
        CompleteMendule();
        inRelated_ = false;
        firstPartToCome_ = false;
    }
}

MessageSplitterFactory& MenduleDigestReceiver::SplitterFactoryFor(ContentTypeCode code) {
    switch (code) {
        case ContentTypeCodes::kMultipartDigest:
        case ContentTypeCodes::kMultipartRelated:
            return multipartFactory_;
        case ContentTypeCodes::kMultipartSigned:
            return signedFactory_;
        default:
            return messageFactory_;
    }
}

ContentTypeCode MenduleDigestReceiver::DefaultPartType(ContentTypeCode parent) {
    // A digest part without a Content-Type is a whole message, so a bare Mendule gets its own
    // headers read.
    return parent == ContentTypeCodes::kMultipartDigest ? ContentTypeCodes::kMessageRFC822
                                                        : ContentTypeCodes::kTextPlain;
}

// The fields read so far belong to the digest, not to a Mendule. They are saved for inheritance
// and then cleared, or the first Mendule inside would get them as its own.
void MenduleDigestReceiver::StartDigestLevel() {
    std::vector<std::string> relevances;
    for (const ObjectField& field : object_.Fields) {
        if (field.Name == "Relevance") relevances.push_back(field.Contents);
    }
    parentRelevances_.push_back(std::move(relevances));
    // A digest without the header pushes an empty string, which keeps the two stacks equally long.
    childDelays_.emplace_back(object_.FindField("ChildDelay", 0).value_or(""));
    ClearMendule();
    idReceiver_.Clear();
}

void MenduleDigestReceiver::ClearMendule() {
    object_.ClearFields();
    typeText_.clear();
    failure_.reset();
}

void MenduleDigestReceiver::CompleteMendule() {
    // After a cancel the Mendule may be half read, so it is dropped without a report.
    if (Cancelled()) {
        ClearMendule();
        return;
    }
    const std::optional<std::int32_t> id = idReceiver_.GetId();
    if (!id) {
        const std::string subject(object_.FindField("Name", 0).value_or(""));
        if (IsLogChannelEnabled("critical")) {
            LogLine("critical") << "Mendule ID is invalid! Skipping Mendule " << subject;
        }
        problems_.push_back({0, subject, context_.FileName, "Mendule ID is invalid"});
        ClearMendule();
        return;
    }
    if (!typeText_.empty()) {
        // An unknown kind is skipped with a debug line only and does not count as a problem. A
        // Mendule without a type header goes on, with no "Mendule Type" field.
        if (!FindMenduleKind(typeText_)) {
            if (IsLogChannelEnabled("debug")) {
                LogLine("debug") << "Mendule #" << *id
                                 << " has an unknown x-mendule-type.  Skipping...";
            }
            ClearMendule();
            return;
        }
        object_.SetField("Mendule Type", typeText_);
    }
    if (IsLogChannelEnabled("debug")) LogLine("debug") << "Importing Mendule #" << *id;
    // A Mendule whose description failed never reaches the handler.
    if (failure_) {
        ReportProblem(*id, *std::move(failure_));
    } else {
        try {
            ConvertMendule(*id);
        } catch (const StopRequest&) {
            throw;
        } catch (const std::exception& error) {
            ReportProblem(*id, error.what());
        }
    }
    ClearMendule();
}

void MenduleDigestReceiver::ConvertMendule(std::int32_t id) {
    object_.ID = id;
    object_.SetField("Digest File Name", context_.FileName);
    // Outermost digest first, and within a level in header order.
    for (const std::vector<std::string>& level : parentRelevances_) {
        for (const std::string& relevance : level) object_.AddField("Parent Relevance", relevance);
    }
    const std::optional<std::string_view> delay = object_.FindField("Delay", 0);
    if (!delay || delay->empty()) {
        // Runs the other way, innermost first, and takes the first period that parses. With
        // "02:00:00" outside and "not a period" inside, "Delay" becomes "02:00:00". A non-empty
        // "Delay" of the Mendule's own is kept as it is.
        for (auto level = childDelays_.rbegin(); level != childDelays_.rend(); ++level) {
            if (!level->empty() && ParseTimeIntervalHeader(*level)) {
                object_.SetField("Delay", *level);
                break;
            }
        }
    }
    handler_.TakeMendule(object_);
}

void MenduleDigestReceiver::ReportProblem(std::int32_t id, std::string reason) {
    std::string subject(object_.FindField("Name", 0).value_or(""));
    // Logged first, because the subject and the reason are moved into the report below.
    if (IsLogChannelEnabled("critical")) {
        LogLine("critical") << "Mendule #" << id << " (" << subject
                            << ") could not be read and was skipped: " << reason;
    }
    problems_.push_back({id, std::move(subject), context_.FileName, std::move(reason)});
}

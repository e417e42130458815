/*
 * Builds an action record from a stored database object and works out when it expires. The
 * constructor reads the settings first, then sends each field through a name table to a small
 * function that fills the record. The relevance and the default custom relevance are held back in
 * a Reading until the loop ends, because choosing the success criterion needs both texts and the
 * script type. The expired flag is set last, as it depends on the settings and the explicit
 * expiration. The remaining functions answer questions about the finished record.
 */
#include "propagation/actionrecord/action.h"

#include <limits>
#include <string_view>

#include "foundation/grammar/interval_language.h"
#include "foundation/text/numerals.h"
#include "foundation/text/text_operations.h"
#include "model/fields/field_ids.h"
#include "model/kinds/four_char_code.h"
#include "model/settingsdb/action_settings_fields.h"
#include "model/utility/sorted_name_table.h"

namespace {

// An end time in local time may lie up to half a day later than the same text in UTC.
constexpr std::int64_t kLocalTimeAllowanceSeconds = 43'200;
constexpr std::string_view kStartActionName = "Start Action";
// The rest of the field name after this prefix becomes the header name: "MIME_X-Note" sets
// "X-Note".
constexpr std::string_view kMIMEHeaderPrefix = "MIME_";
// The beginnings of the stored success relevance of a run-to-completion criterion.
constexpr std::string_view kShellCompletionRelevance =
    "not exists last active line number of action ACTIONID or last active line number of "
    "action ACTIONID <= ";
constexpr std::string_view kCompletionRelevance = "not exists last active time of action ACTIONID";

// The state of one construction: the record being filled and what step 4 combines.
struct Reading {
    Action& action;
    // Both texts wait here because their fields may arrive in either order.
    std::string relevance;
    std::string defaultCustomRelevance;
};

// Only the exact text "Yes" counts; "yes", "1" and an empty value all mean no.
bool Yes(const ObjectField& field) { return field.Contents == "Yes"; }

// The kind before any field is read. Flag fields may replace it later through SetKindIf.
ActionKind InitialKind(const DatabaseObject& object) {
    return (object.ID != 0 || object.IsMendule) && object.ContentType == 7
               ? ActionKind::PlainContentAction
               : ActionKind::PlainAction;
}

bool IsGroupFrame(ActionKind kind) {
    return kind == ActionKind::GroupStartAction || kind == ActionKind::GroupEndAction ||
           kind == ActionKind::PreGroupAction || kind == ActionKind::PostGroupAction;
}

// A field that is not "Yes" leaves the kind alone, so it never resets an earlier choice. Where
// several fields set a kind, the later one wins.
void SetKindIf(Reading& r, const ObjectField& field, ActionKind kind) {
    if (Yes(field)) r.action.Kind = kind;
}

// The digits at a fixed position; a value too short for them is not a numeral.
std::uint32_t NumberAt(std::string_view value, std::size_t position, std::size_t length) {
    // The guard is needed because substr throws when the position lies beyond the end; the parser
    // gets an empty text instead.
    return ParseDecimalUInt32(position <= value.size() ? value.substr(position, length)
                                                       : std::string_view{});
}

// "mm/dd/yyyy-mm/dd/yyyy"; only the digit positions are read.
ActionDateRange ReadDateRange(std::string_view value) {
    // In "03/15/2024-04/01/2024" the first date is read at 0, 3 and 6 and the second at 11, 14 and
    // 17. The separators are not checked, nor is the order of the two dates.
    ActionDateRange range;
    range.FirstMonth = NumberAt(value, 0, 2);
    range.FirstDay = NumberAt(value, 3, 2);
    range.FirstYear = NumberAt(value, 6, 4);
    range.SecondMonth = NumberAt(value, 11, 2);
    range.SecondDay = NumberAt(value, 14, 2);
    range.SecondYear = NumberAt(value, 17, 4);
    return range;
}

// Seconds since 1970 as a UTC date-time.
DateTime EpochPlusSeconds(std::string_view value) {
    // The value is parsed unsigned and checked against the signed maximum, since the cast below
    // would turn a larger one negative.
    const std::uint64_t seconds = ParseDecimalUInt64(value);
    if (seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw NumeralTooLarge();
    }
    DateTime time(Date{}, TimeOfDay{}, ZoneOffset{});
    time.AddSeconds(static_cast<std::int64_t>(seconds));
    return time;
}

// Both "0" and the largest 32-bit value mean that there is no source. HasSourceContent then keeps
// its value, which is what GetContextContentID goes by.
void ReadSourceContentID(Reading& r, const ObjectField& field) {
    if (field.Contents == "0") return;
    const std::uint32_t id = ParseDecimalUInt32(field.Contents);
    if (IsUInt32MinusOne(id)) return;
    r.action.SourceContentID = id;
    r.action.HasSourceContent = true;
}

// The set is cleared first, so a repeated field replaces the members instead of adding to them.
// Empty pieces are kept and reach the numeral parser rather than being skipped.
void ReadGroupMembers(Reading& r, const ObjectField& field) {
    r.action.GroupMemberIDs.clear();
    for (std::string_view piece :
         SplitText(field.Contents, ",", PieceTrimming::Whitespace, EmptyPieces::Keep)) {
        r.action.GroupMemberIDs.insert(ActionID{ParseDecimalUInt32(piece)});
    }
}

void ReadParameter(Reading& r, const ObjectField& field) {
    if (auto parameter = ReadActionParameter(field.Contents)) {
        r.action.Parameters.emplace(std::move(parameter->first), std::move(parameter->second));
    }
}

using Apply = void (*)(Reading&, const ObjectField&);

// Sorted by the bytes of the names, for the binary search.
constexpr NamedValue<Apply> kActionFields[] = {
    {"ActionDependency",
     [](Reading& r, const ObjectField& f) {
         // Each field carries one ID and adds it, so an action with several dependencies has
         // several of these fields.
         r.action.DependencyIDs.insert(ActionID{ParseDecimalUInt32(f.Contents)});
     }},
    {"ActionParameter", ReadParameter},
    {"CustomActionScript",
     [](Reading& r, const ObjectField& f) { r.action.HasCustomScript = Yes(f); }},
    {"DateRange",
     [](Reading& r, const ObjectField& f) { r.action.DateRange = ReadDateRange(f.Contents); }},
    {"DefaultCustomRelevance",
     [](Reading& r, const ObjectField& f) { r.defaultCustomRelevance = f.Contents; }},
    {"Delay",
     [](Reading& r, const ObjectField& f) {
         r.action.EvaluationPeriod = ParseTimeInterval(f.Contents);
     }},
    {"DomainID",
     [](Reading& r, const ObjectField& f) { r.action.DomainID = MakeFourCharCode(f.Contents); }},
    {"EmbeddedAction",
     [](Reading& r, const ObjectField& f) {
         // Only the field numbered 1 supplies the script; the type and the relevance follow the
         // same rule.
         if (f.Number == 1) r.action.Script.ScriptText = f.Contents;
     }},
    {"ExpirationTime",
     [](Reading& r, const ObjectField& f) {
         r.action.ExplicitExpiration = EpochPlusSeconds(f.Contents);
     }},
    {"HasSecureParameters",
     [](Reading& r, const ObjectField& f) { r.action.HasSecureParameters = Yes(f); }},
    {"IncludeInRelevance",
     [](Reading& r, const ObjectField& f) { r.action.IncludeInGroup = Yes(f); }},
    {"IsComputerGroupAction",
     [](Reading& r, const ObjectField& f) {
         SetKindIf(r, f, ActionKind::ComputerGroupAction);
         // Urgency is combined with "or" here and in the other fields that touch it, so any of
         // them can raise it, none can lower it, and their order does not matter.
         r.action.IsUrgent = r.action.IsUrgent || Yes(f);
     }},
    {"IsLockAction",
     [](Reading& r, const ObjectField& f) {
         r.action.IsUrgent = r.action.IsUrgent || Yes(f);
         r.action.IsTrivialAction = r.action.IsTrivialAction || Yes(f);
     }},
    {"IsMailboxAction",
     [](Reading& r, const ObjectField& f) { r.action.IsMailboxAction = Yes(f); }},
    {"IsManagementRightsAction",
     [](Reading& r, const ObjectField& f) {
         SetKindIf(r, f, ActionKind::ManagementRightsAction);
         r.action.IsUrgent = r.action.IsUrgent || Yes(f);
     }},
    {"IsMultipleActionGroupMember",
     [](Reading& r, const ObjectField& f) {
         // A frame kind beats the member kind in either field order: one already set is kept here,
         // and one that comes later overwrites the member kind.
         if (!IsGroupFrame(r.action.Kind)) SetKindIf(r, f, ActionKind::GroupSubAction);
     }},
    {"IsPostGroupAction",
     [](Reading& r, const ObjectField& f) { SetKindIf(r, f, ActionKind::PostGroupAction); }},
    {"IsPreGroupAction",
     [](Reading& r, const ObjectField& f) { SetKindIf(r, f, ActionKind::PreGroupAction); }},
    {"IsStartEndAction",
     [](Reading& r, const ObjectField& f) {
         // The name comes from the object itself and is set before the fields are read. Any name
         // other than the start name makes this the end action.
         SetKindIf(r, f,
                   r.action.Name == kStartActionName ? ActionKind::GroupStartAction
                                                     : ActionKind::GroupEndAction);
     }},
    {"IsSubscriptionAction",
     [](Reading& r, const ObjectField& f) { SetKindIf(r, f, ActionKind::SubscriptionAction); }},
    {"IsUrgent",
     [](Reading& r, const ObjectField& f) { r.action.IsUrgent = r.action.IsUrgent || Yes(f); }},
    {"LockingExempt", [](Reading& r, const ObjectField& f) { r.action.IsLockingExempt = Yes(f); }},
    {"Relevance",
     [](Reading& r, const ObjectField& f) {
         if (f.Number == 1) r.relevance = f.Contents;
     }},
    {"SourceMenduleId", ReadSourceContentID},
    {"SourceMenduleName",
     [](Reading& r, const ObjectField& f) { r.action.SourceContentName = f.Contents; }},
    {"SourceSiteName",
     [](Reading& r, const ObjectField& f) { r.action.SourceSiteName = f.Contents; }},
    {"SourceSiteURL",
     [](Reading& r, const ObjectField& f) { r.action.SourceSiteURL = f.Contents; }},
    {"StartEndMiddleActions", ReadGroupMembers},
    {"SuccessCriteria",
     [](Reading& r, const ObjectField& f) {
         r.action.Criteria = ReadSuccessCriteriaXML(f.Contents);
     }},
    {"WhoseRelevance",
     [](Reading& r, const ObjectField& f) { r.action.WhoseRelevance = f.Contents; }},
    {"____EmbeddedActionType",
     [](Reading& r, const ObjectField& f) {
         if (f.Number == 1) r.action.Script.ScriptType = f.Contents;
     }},
};

// The binary search would miss entries in an unsorted table, so a misplaced one stops the build.
// The underscore sorts after the capital letters, which puts "____EmbeddedActionType" last.
static_assert(IsSortedNameTable<Apply>(kActionFields));

// The table is asked first. Only a name that it lacks, and whose field ID is unknown, can become a
// MIME header; anything else is ignored.
void ReadField(Reading& reading, const ObjectField& field) {
    if (const Apply* apply = LookupSortedNameTable<Apply>(kActionFields, field.Name)) {
        (*apply)(reading, field);
    } else if (field.Id == kUnknownFieldId && field.Name.starts_with(kMIMEHeaderPrefix)) {
        // A name that cannot stand in a header line would break the documents it is
        // written into.
        const std::string_view name = std::string_view(field.Name).substr(kMIMEHeaderPrefix.size());
        if (IsHeaderFieldName(name)) reading.action.MIMEHeaders.Set(name, field.Contents);
    }
}

// A default custom relevance that restates the action's own relevance or its completion
// chooses that option; any other text is a custom criterion.
void ApplyDefaultCustomRelevance(const Reading& reading) {
    const std::string& text = reading.defaultCustomRelevance;
    // Without this text the criterion read from the SuccessCriteria field, or the default one,
    // stands.
    if (text.empty()) return;
    SuccessCriteria& criteria = reading.action.Criteria;
    const std::string_view completion =
        IsShellMendule(reading.action.Script) ? kShellCompletionRelevance : kCompletionRelevance;
    // Equality is tested first, so a text equal to the action's own relevance selects that option
    // even if it also begins like a completion clause.
    if (text == reading.relevance) {
        criteria.Option = SuccessCriteriaOption::OriginalRelevance;
    } else if (text.starts_with(completion)) {
        criteria.Option = SuccessCriteriaOption::RunToCompletion;
    } else {
        criteria.Option = SuccessCriteriaOption::CustomRelevance;
        criteria.CustomRelevance = text;
    }
}

}  // namespace

Action::Action(const DatabaseObject& object, TimeInterval currentTime)
    : Issuing(object),
      Targeting(object),
      ID{static_cast<std::uint32_t>(object.ID)},
      Name(object.Name),
      Kind(InitialKind(object)),
      ParentID(object.ParentID),
      IssueTime(Issuing.TimeIssued) {
    // The settings must be in place before the expiry is computed at the end, which reads the end
    // time and the UTC choice from them.
    ReadActionSettingsFromFields(Settings, IssueTime, object, Issuing.TimeIssued);
    Reading reading{*this, {}, {}};
    for (const ObjectField& field : object.Fields) ReadField(reading, field);
    // Stored only after the loop, from the text collected there; without a Relevance field
    // numbered 1 it is empty.
    Relevance = CompressedUTF8String(reading.relevance);
    ApplyDefaultCustomRelevance(reading);
    // Only objects directly under parent 1 take over the creation time and the user name; for
    // others both members keep their initial values.
    if (ParentID == 1) {
        CreationTime = object.CreationTime;
        UserName = object.Username;
    }
    (void)UpdateExpired(currentTime);
}

ActionID Action::GetContextContentID() const {
    return HasSourceContent ? ActionID{SourceContentID} : ID;
}

// An explicit expiration wins and is returned unchanged, without allowance or limit. Without it
// and without an end time there is no expiration at all.
std::optional<DateTime> Action::GetExpirationTime() const {
    if (ExplicitExpiration) return ExplicitExpiration;
    if (!Settings.HasEndTime) return std::nullopt;
    DateTime end = Settings.GetEndDateTime(IssueTime);
    // The allowance moves a local end of 18:00 to 06:00 on the next day, so the action does not
    // count as expired while some time zone may still be running it.
    if (!Settings.UseUTCTime) end.AddSeconds(kLocalTimeAllowanceSeconds);
    // Caps the result at the last second of the year 9999, which the allowance could pass: 20:00
    // on the last day would otherwise roll into the year 10000. The limit takes the zone of the
    // end time so that the two compare like for like.
    const DateTime latest(Date{31, 12, 9999}, TimeOfDay{23, 59, 59}, end.zone);
    return latest < end ? latest : end;
}

// Returns whether the flag changed, not whether the action is expired. The flag can also go back
// to false, for instance when the given time is earlier than at the last call.
bool Action::UpdateExpired(TimeInterval currentTime) {
    const std::optional<DateTime> expiration = GetExpirationTime();
    // The comparison is strict, so at the exact expiration time the action is not yet expired.
    // Without an expiration the result is false.
    const bool expired = expiration && currentTime > expiration->ToMicrosecondsSinceEpoch();
    if (expired == IsExpired) return false;
    IsExpired = expired;
    return true;
}

// Counts the sub-actions as well as the four frame kinds: start, end, pre-group and post-group.
bool IsMultipleActionGroupMember(const Action& action) {
    return action.Kind == ActionKind::GroupSubAction || IsGroupFrame(action.Kind);
}

// Narrower than the group frame test: pre-group and post-group actions do not count here.
bool IsStartEndAction(const Action& action) {
    return action.Kind == ActionKind::GroupStartAction || action.Kind == ActionKind::GroupEndAction;
}

bool IsStartAction(const Action& action) { return action.Kind == ActionKind::GroupStartAction; }

bool IsEndAction(const Action& action) { return action.Kind == ActionKind::GroupEndAction; }

#pragma once
// An action as the propagation writers read it: one record built from the action's
// content object and the current time, with typed members that the writers read
// directly. A value that owns everything it holds; after construction only the expired
// flag changes (UpdateExpired). One thread at a time; reading the relevance decompresses
// it under the compressed text's own lock.

#include <cstdint>
#include <optional>
#include <string>

#include "data/codecs/compressed_utf8_string.h"
#include "foundation/time/date_time.h"
#include "model/content/database_object.h"
#include "model/issuing/issuing_fields.h"
#include "model/kinds/action_script_types.h"
#include "model/records/mendule_action.h"
#include "model/settings/action_settings.h"
#include "model/settings/success_criteria.h"
#include "model/targeting/targeting_fields.h"
#include "propagation/actionrecord/action_id.h"
#include "propagation/actionrecord/action_kind.h"
#include "propagation/actionrecord/action_parameter.h"
#include "propagation/actionrecord/mime_header_map.h"

// The two dates of a "DateRange" field, as the numbers it holds.
struct ActionDateRange {
    std::uint32_t FirstDay = 0;
    std::uint32_t FirstMonth = 0;
    std::uint32_t FirstYear = 0;
    std::uint32_t SecondDay = 0;
    std::uint32_t SecondMonth = 0;
    std::uint32_t SecondYear = 0;
};

struct Action {
    // Reads the object's fields in their stored order (later fields win) and sets the
    // expired flag for the current time (microseconds since 1970). Throws what the
    // issuing, targeting, settings, success-criteria and interval readers throw,
    // NotANumeral or NumeralTooLarge for a malformed number field, and
    // CharacterSetResult for an action parameter that cannot be converted.
    Action(const DatabaseObject& object, TimeInterval currentTime);

    [[nodiscard]] std::string GetRelevance() const { return Relevance.GetText(); }
    [[nodiscard]] const DateTime& GetIssueTime() const { return Issuing.TimeIssued; }
    [[nodiscard]] const ActionScript& GetActionScript() const { return Script; }
    [[nodiscard]] const ActionParameterMap& GetParameters() const { return Parameters; }
    // The source content item's ID when the action comes from one, else the action's.
    [[nodiscard]] ActionID GetContextContentID() const;
    // The explicit expiration; else, with an end time, the end time (12 hours later
    // unless the times are UTC) held to 31 December 9999 23:59:59; else none.
    [[nodiscard]] std::optional<DateTime> GetExpirationTime() const;
    // Whether the expired flag changed: expired once the time is past the expiration.
    [[nodiscard]] bool UpdateExpired(TimeInterval currentTime);

    IssuingFields Issuing;
    TargetingFields Targeting;
    ActionID ID;
    std::string Name;
    ActionKind Kind;
    std::int32_t ParentID;
    // Kept only for a parent ID of 1.
    std::optional<TimeInterval> CreationTime;
    std::optional<std::string> UserName;
    CompressedUTF8String Relevance;
    std::string WhoseRelevance;
    std::uint32_t SourceContentID = 0;
    std::string SourceContentName;
    std::string SourceSiteName;
    std::string SourceSiteURL;
    ActionSettings Settings;
    // The base of the settings' start, end and deadline times.
    DateTime IssueTime;
    SuccessCriteria Criteria{SuccessCriteriaOption::OriginalRelevance, {}, false};
    ActionScript Script = MakeShellMenduleTypePair();
    ActionParameterMap Parameters;
    bool HasSecureParameters = false;
    bool IsExpired = false;
    bool IsUrgent = false;
    bool IsLockingExempt = false;
    bool HasSourceContent = false;
    bool IncludeInGroup = true;
    bool IsTrivialAction = false;
    bool HasCustomScript = false;
    bool IsMailboxAction = false;
    // A four-character code; 0 for none.
    std::uint32_t DomainID = 0;
    std::optional<TimeInterval> EvaluationPeriod;
    MIMEHeaderMap MIMEHeaders;
    ActionIDSet GroupMemberIDs;
    ActionIDSet DependencyIDs;
    std::optional<ActionDateRange> DateRange;
    std::optional<DateTime> ExplicitExpiration;
};

// A group's start, end, pre-group, post-group or sub-action.
[[nodiscard]] bool IsMultipleActionGroupMember(const Action& action);
[[nodiscard]] bool IsStartEndAction(const Action& action);
[[nodiscard]] bool IsStartAction(const Action& action);
[[nodiscard]] bool IsEndAction(const Action& action);

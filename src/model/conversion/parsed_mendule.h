#pragma once
// ParsedMendule: the typed record of one Mendule that BuildContentObject fills from its
// content object. Owns every member; copies are deep except Message, whose text is
// shared. Optional members are absent until a field sets them; an absent text and a
// present empty text differ. Values; one thread at a time.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "data/codecs/compressed_utf8_string.h"
#include "foundation/time/date.h"
#include "foundation/time/date_time.h"
#include "model/analysis/analysis_template_receiver.h"
#include "model/baselines/baseline_components.h"
#include "model/digests/content_digests.h"
#include "model/issuing/issuing_fields.h"
#include "model/kinds/mendule_kind.h"
#include "model/records/mendule_action.h"
#include "model/records/null_or.h"
#include "model/settings/action_settings.h"
#include "model/targeting/targeting_fields.h"
#include "model/utility/text_range_less.h"

struct WizardInfo {
    std::string DataStore;
    std::string Name;
    std::string StartURL;
    std::int32_t Reserved = 0;
};

// One typed value of a "MenduleField": a number, a date, a date-time or plain text.
using MenduleFieldValue = std::variant<std::uint64_t, Date, DateTime, std::string>;

struct PropertyKey {
    std::int32_t SiteID = 0;
    std::int32_t AnalysisID = 0;
    std::int32_t PropertyID = 0;

    friend auto operator<=>(const PropertyKey&, const PropertyKey&) = default;
};

// Owned by the caller: a property's numeric ID to its key.
using PropertyIndex = std::map<std::uint32_t, PropertyKey>;

// Header names ignore ASCII case, as the digest's headers do.
using MenduleHeaderMap = std::map<std::string, std::string, TextRangeLessOrder>;

struct ParsedMendule {
    IssuingFields Issuing;
    // Absent only until the conversion reads the object's targeting.
    std::optional<TargetingFields> Targeting;
    NullOr<TimeInterval> Delay;
    std::int32_t SiteID = -1;
    std::int32_t MenduleID = -1;
    MenduleKind Kind = MenduleKind::Mendule;
    std::string Title;
    CompressedUTF8String Message;
    std::string Body;
    std::string DigestFileName;
    std::optional<ContentDigestPair> ContentDigests;
    NullOrText Category;
    NullOrText Source;
    NullOrText SourceID;
    NullOrText SourceSeverity;
    NullOrText CVE;
    NullOrText SANS;
    NullOr<Date> SourceReleaseDate;
    NullOr<std::uint32_t> AnalysisMaxPropertyID;
    NullOr<std::uint64_t> DownloadSize;
    NullOr<WizardInfo> Wizard;
    MenduleHeaderMap Headers;
    std::map<std::string, std::vector<MenduleFieldValue>> MenduleFields;
    MenduleActionList Actions;
    std::string DefaultAction;
    std::vector<BaselineComponentGroup> BaselineComponents;
    NullOr<ActionSettings> BaselineSettings;
    std::vector<AnalysisProperty> AnalysisProperties;
    std::set<PropertyKey> PropertyKeys;
    std::uint32_t DomainID = 0;
    bool EvaluateMembershipOnClient = false;
    bool IsActionSite = true;
    bool ParentIsOne = false;
    bool HasMessage = true;
    NullOr<DateTime> ModificationTime;
    NullOrText Username;
};

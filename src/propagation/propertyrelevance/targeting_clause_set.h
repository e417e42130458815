#pragma once
// A targeting description: clauses over retrieved properties, computer groups and free
// relevance, combined by AND or OR, and the relevance made of it. Plain values owned by
// the caller; generating the relevance rewrites the clauses in place (alternative forms
// taken over, property clauses given their search relevance).

#include <cstdint>
#include <string>
#include <vector>

#include "propagation/propertyrelevance/retrieved_property.h"

// Clause kinds; every other kind is a property clause.
inline constexpr std::int32_t kRelevanceClause = -4;
inline constexpr std::int32_t kGroupClause = -5;
inline constexpr std::int32_t kIgnoredClause = -6;
inline constexpr std::int32_t kAlternativeRelevanceClause = -7;
inline constexpr std::int32_t kMarker8Clause = -8;
inline constexpr std::int32_t kMarker9Clause = -9;

// Relations that negate a relevance clause and a group clause; a property clause's
// relation is its SearchMatch.
inline constexpr std::int32_t kNegatedRelevanceRelation = 5;
inline constexpr std::int32_t kNegatedGroupRelation = 7;

// Combination that requires every clause; any other value requires one.
inline constexpr std::int32_t kAllClausesCombination = 1;

struct TargetingClause {
    std::int32_t Kind = 0;
    RetrievedPropertyKey PropertyKey;
    std::int32_t AlternativeKind = 0;
    RetrievedPropertyKey AlternativeKey;
    std::int32_t Relation = 0;
    std::int32_t AlternativeRelation = 0;
    // A property clause's value to compare, a group clause's group name.
    std::string Value;
    // A relevance clause's expression; receives a property clause's search relevance.
    std::string Relevance;
};

struct TargetingClauseSet {
    std::int32_t Combination = kAllClausesCombination;
    std::vector<TargetingClause> Clauses;
};

struct TargetingRelevance {
    bool Marker9 = false;
    bool Marker8 = false;
    // No clause added relevance and no marker was seen.
    bool Empty = true;
    std::string Relevance;
};

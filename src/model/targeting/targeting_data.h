#pragma once
// The computers an action is meant for, in one of five forms (ids, names, a property
// condition, relevance expressions, an automatic group). Built once and never changed,
// so copies of a TargetingFields share one object across threads.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/content/database_object.h"

class TargetingData {
public:
    virtual ~TargetingData() = default;

    // Writes the data as fields of the object.
    virtual void WriteFields(DatabaseObject& object) const = 0;
    // The relevance expression that selects the targets.
    [[nodiscard]] virtual std::string GetRelevance() const = 0;
    // An estimate of the memory the data holds, in bytes.
    [[nodiscard]] virtual std::size_t Size() const = 0;
    // Takes an edited relevance back; every form ignores it, so shared data stays as
    // it was built.
    virtual void SetRelevance(std::string_view) const {}
};

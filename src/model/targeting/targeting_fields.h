#pragma once
// The targeting of an action, read from the fields of its content object into
// one of five forms (TargetingKind). Copies share the read data, which is never
// changed after it is built; copies may be used on several threads.

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/base/debuggable_exception.h"
#include "model/content/database_object.h"
#include "model/targeting/parent_relevance_texts.h"
#include "model/targeting/targeting_data.h"

// "Missing targeting information"
class MissingTargetingInformation : public ExceptionPL {
public:
    MissingTargetingInformation();
};

enum class TargetingKind : std::int32_t {
    None = 0,
    ComputerIds = 1,
    Property = 2,
    ComputerNames = 3,
    Relevance = 4,
    AutoGroup = 5,
};

class TargetingFields {
public:
    // Throws MissingTargetingInformation when the object has no targeting,
    // RequirementFailure for a "SelectedComputerList" that does not start with a
    // quote, and what reading a "GroupSpecificationXML" search definition throws
    // (that needs an XMLPlatformSession). Parent relevance texts are compressed through
    // sharedParents when given, else each on its own.
    explicit TargetingFields(const DatabaseObject& object,
                             ParentRelevanceTexts* sharedParents = nullptr);

    [[nodiscard]] TargetingKind GetKind() const { return kind_; }
    [[nodiscard]] const TargetingData& GetData() const { return *data_; }
    [[nodiscard]] std::shared_ptr<const TargetingData> GetSharedData() const { return data_; }

private:
    TargetingKind kind_ = TargetingKind::None;
    std::shared_ptr<const TargetingData> data_;
};

// The relevance of a targeting taken out for editing, to be handed back to its
// owner.
struct EditableRelevance {
    std::string text;
    std::shared_ptr<const TargetingData> owner;
};

[[nodiscard]] EditableRelevance ReadEditableText(const TargetingFields& targeting);
// Hands the text back (every form ignores it) and leaves it empty.
void WriteBackEditableText(EditableRelevance& handle);

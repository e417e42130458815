/*
 * Appends one text per call to the target, which must be set first; a transform that throws does
 * so before the vector is touched.
 */
#include "language/relevance/serialized_vector_maker.h"

#include "foundation/log/requirement.h"

void SerializedVectorMaker::Add(std::string_view text) {
    FERRIO_REQUIRE(target_ != nullptr);
    if (transform_) {
        target_->push_back(transform_(text));
    } else {
        target_->emplace_back(text);
    }
}

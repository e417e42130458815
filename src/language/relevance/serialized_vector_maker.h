#pragma once
// Gathers texts into a caller's vector, each one as it is or through a transform set
// by the owner. The vector is not owned and must outlive the maker; Add throws only
// what the transform or the allocator throws. One thread at a time.

#include <functional>
#include <string_view>
#include <vector>

#include "foundation/base/auto_ustring.h"

class SerializedVectorMaker {
public:
    using Transform = std::function<AutoUString<UTF8>(std::string_view)>;

    SerializedVectorMaker& SetTarget(std::vector<AutoUString<UTF8>>& target) {
        target_ = &target;
        return *this;
    }
    SerializedVectorMaker& SetTransform(Transform transform) {
        transform_ = std::move(transform);
        return *this;
    }

    void Add(std::string_view text);

private:
    std::vector<AutoUString<UTF8>>* target_ = nullptr;
    Transform transform_;
};

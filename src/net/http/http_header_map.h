#pragma once
// HTTPHeaderMap: header names (compared ignoring ASCII case; an entry keeps the case of
// the name first added) to their values in the order added. Iteration visits names in
// case-blind order and skips entries without values. A value, not shared between threads.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base/debuggable_exception.h"

// The map would outgrow the process-wide size limit of header maps.
class HTTPHeadersTooLarge : public ExceptionPL {
public:
    HTTPHeadersTooLarge()
        : ExceptionPL(UTF8Message{"The maximun allowed size for HTTP headers has been reached."}) {}
};

class HTTPHeaderMap {
public:
    struct CaseBlindLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Entries = std::map<std::string, std::vector<std::string>, CaseBlindLess>;

    HTTPHeaderMap() = default;
    // The header lines of a block (continuation lines joined into one value); names
    // arrive in lower case, as the header reader gives them.
    explicit HTTPHeaderMap(std::string_view headerBlock);

    // Throws HTTPHeadersTooLarge, leaving the map unchanged.
    void Add(std::string_view name, std::string_view value);

    const Entries& GetEntries() const { return entries_; }

private:
    std::size_t EstimatedSize() const;

    Entries entries_;
};

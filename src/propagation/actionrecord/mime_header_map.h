#pragma once
// The extra MIME header fields that an action's object asks its documents to carry:
// names compared ignoring ASCII case, each name once, kept in the order in which each
// name was first set so that the documents come out the same every time. A value; one
// thread at a time.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MIMEHeaderMap {
public:
    using Entry = std::pair<std::string, std::string>;

    // Replaces the value of a name equal ignoring case, which keeps its first spelling
    // and its place; otherwise appends the entry.
    void Set(std::string_view name, std::string_view value);
    // The value of the name, compared ignoring case; null when absent.
    [[nodiscard]] const std::string* Find(std::string_view name) const;

    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    [[nodiscard]] std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// Whether the text can stand as a header field's name: one or more bytes 33 to 126,
// none of them ":".
[[nodiscard]] bool IsHeaderFieldName(std::string_view name);

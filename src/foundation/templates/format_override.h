#pragma once
// Overrides of message templates: tables that map a template (the key) to the text used
// in its place, and the context that consults them, most recently added first. One
// process-wide context exists, empty until tables are added. Tables are added and
// removed before worker threads format with them; a table must outlive its linking.

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/base/debuggable_exception.h"
#include "foundation/templates/intrusive_list.h"
#include "foundation/templates/message_template.h"

// A table's direct lookup was asked for a key it lacks.
class FormatOverrideNotFound : public DebuggableException {};

class FormatOverrideTable : public IntrusiveListNode {
public:
    struct Entry {
        std::string_view key;
        std::string_view text;
    };
    // The entries are ranges into texts owned elsewhere; they are sorted here by key.
    explicit FormatOverrideTable(std::vector<Entry> entries);
    FormatOverrideTable(std::initializer_list<Entry> entries)
        : FormatOverrideTable(std::vector<Entry>(entries)) {}

    bool Contains(std::string_view key) const;
    // Throws FormatOverrideNotFound when the key is absent.
    std::string_view Get(std::string_view key) const;

private:
    const Entry* Find(std::string_view key) const;
    std::vector<Entry> entries_;
};

class FormatOverrideContext {
public:
    FormatOverrideContext() = default;
    FormatOverrideContext(const FormatOverrideContext&) = delete;
    FormatOverrideContext& operator=(const FormatOverrideContext&) = delete;
    virtual ~FormatOverrideContext() = default;

    virtual bool HasOverride(std::string_view key) const;
    virtual std::string_view Lookup(std::string_view key) const { return LookupOr(key, key); }
    // The text of the first table that holds the key, else the default.
    virtual std::string_view LookupOr(std::string_view key, std::string_view defaultText) const;
    // The table is consulted before every table added earlier.
    virtual void AddOverride(FormatOverrideTable& table);
    virtual void RemoveOverride(FormatOverrideTable& table);
    // A new, empty context; the tables are not copied.
    virtual std::unique_ptr<FormatOverrideContext> Clone() const;

private:
    IntrusiveList tables_;
};

FormatOverrideContext& GetFormatOverrideContext();

// The template paired with the text that the process-wide context gives for it.
FormatTextRecord ResolveFormatText(std::string_view templateText);
// A null pointer gives the empty template.
FormatTextRecord ResolveFormatText(const char* templateText);

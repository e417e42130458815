#pragma once
// A masthead's operator list: the entries read from its "Operator-List" part, a text
// that begins "version=2" and holds one line per operator, e.g.
// ":seq=1:cn=A:type=B:dbname=c:actions=Enable:dbis=true:" followed by CR LF. Lines that
// do not name a valid sequence, common name, type, database name and actions value are
// skipped; the reading never fails. A plain copyable value; one thread at a time. At
// throws BadOperatorIndex.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/base/auto_ustring.h"
#include "foundation/base/debuggable_exception.h"

// An operator entry was asked for at an index not below the number of entries.
class BadOperatorIndex : public DebuggableException {};

enum class OperatorActions { Disabled, Enabled };
enum class OperatorDbis { No, Yes };
enum class PercentDecoding { Off, On };

struct MastheadOperatorEntry {
    MastheadOperatorEntry(std::int32_t sequenceNumber, std::string_view operatorCommonName,
                          std::string_view operatorType, std::string_view operatorDatabaseName,
                          OperatorActions actions, OperatorDbis operatorDbis);

    std::int32_t sequence = 0;
    AutoUString<UTF8> commonName;
    AutoUString<UTF8> type;
    AutoUString<UTF8> databaseName;
    bool actionsEnabled = false;
    // False when another entry without dbis has the same common name and type.
    bool isUnique = true;
    bool dbis = false;
};

// The entry lookups answer when no entry matches: sequence 0, type "Administrator",
// actions disabled. Alive for the whole process.
const MastheadOperatorEntry& DefaultMastheadOperator();

class MastheadOperatorList {
public:
    // Replaces the entries with those of the text; false, with no entries, when the text
    // is not an operator list.
    [[nodiscard]] bool ParseOperatorList(std::string_view text, PercentDecoding decoding);
    // Appends the entry; entries without dbis that share common name and type (ASCII
    // case ignored) all lose isUnique.
    void AddOperator(std::int32_t sequence, std::string_view commonName, std::string_view type,
                     std::string_view databaseName, OperatorActions actions, OperatorDbis dbis);
    // The first entry whose database name equals the name, ASCII case ignored; the
    // default entry when none does.
    const MastheadOperatorEntry& FindOperator(std::string_view databaseName) const;
    const MastheadOperatorEntry& At(std::size_t index) const;
    std::size_t Size() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    std::vector<MastheadOperatorEntry> entries_;
};

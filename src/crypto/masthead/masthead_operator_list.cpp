/*
 * Turns the text of an operator list into entries and answers lookups over them. Parsing clears
 * the old entries, checks the version line, cuts the body into lines at CR LF, pulls each field
 * out by its key and hands a line with all required values to AddOperator, which also settles
 * isUnique. FindOperator scans in the order of adding, so the earliest of several matches wins. A
 * reference into the list is good only until entries are next added or cleared.
 */
#include "crypto/masthead/masthead_operator_list.h"

#include <optional>
#include <string>
#include <utility>

#include "foundation/base/character_class.h"
#include "foundation/text/ascii_case.h"
#include "foundation/text/numerals.h"

namespace {

constexpr std::string_view kVersionLine = "version=2";
constexpr std::string_view kLineBreak = "\r\n";
// The sequence must be above 0 and below 2^31.
constexpr std::uint32_t kSequenceLimit = 0x80000000u;

// Every "%" must be followed by two hex digits; otherwise the whole value is refused.
std::optional<std::string> StrictPercentDecode(std::string_view value) {
    const CharacterClass& hex = GetAsciiHexDigitSet();
    std::string decoded;
    decoded.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '%') {
            decoded.push_back(value[at]);
            continue;
        }
        // Two characters must follow the percent sign: in "A%3" the sign is at 1 and 1 + 2 reaches
        // the size 3, so the value is refused before value[at + 2] is read past the end.
        if (at + 2 >= value.size() || !hex.Contains(value[at + 1]) || !hex.Contains(value[at + 2]))
            return std::nullopt;
        // "%3a" gives 3 * 16 + 10 = 58, a colon.
        decoded.push_back(
            static_cast<char>(HexDigitValue(value[at + 1]) * 16 + HexDigitValue(value[at + 2])));
        at += 2;
    }
    return decoded;
}

// The text after the key up to the next ":" of the line; empty when the key or that
// ":" is missing, or when decoding refuses it.
std::string FieldValue(std::string_view line, std::string_view key, PercentDecoding decoding) {
    // The key carries its leading colon, so "cn=" inside another value does not match. The colon
    // that ends one value is also the one that opens the next key.
    const std::size_t keyAt = line.find(key);
    if (keyAt == std::string_view::npos) return {};
    const std::size_t valueAt = keyAt + key.size();
    const std::size_t valueEnd = line.find(':', valueAt);
    if (valueEnd == std::string_view::npos) return {};
    const std::string_view raw = line.substr(valueAt, valueEnd - valueAt);
    if (decoding == PercentDecoding::Off) return std::string(raw);
    // Decoding comes after the cut at the colon, so an escaped colon stays part of the value
    // instead of ending it.
    return StrictPercentDecode(raw).value_or(std::string());
}

bool IsLineBreakOrBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

}  // namespace

MastheadOperatorEntry::MastheadOperatorEntry(std::int32_t sequenceNumber,
                                             std::string_view operatorCommonName,
                                             std::string_view operatorType,
                                             std::string_view operatorDatabaseName,
                                             OperatorActions actions, OperatorDbis operatorDbis)
    : sequence(sequenceNumber),
      commonName(operatorCommonName),
      type(operatorType),
      databaseName(operatorDatabaseName),
      actionsEnabled(actions == OperatorActions::Enabled),
      dbis(operatorDbis == OperatorDbis::Yes) {}

const MastheadOperatorEntry& DefaultMastheadOperator() {
    static const MastheadOperatorEntry entry(0, "", "Administrator", "", OperatorActions::Disabled,
                                             OperatorDbis::No);
    return entry;
}

bool MastheadOperatorList::ParseOperatorList(std::string_view text, PercentDecoding decoding) {
    entries_.clear();
    // A bare version line with CR LF is 11 bytes and is refused; at 12 or more, text[at] below is
    // sure to exist.
    if (text.size() <= 11 || !EqualIgnoringCase(text.substr(0, kVersionLine.size()), kVersionLine))
        return false;
    std::size_t at = kVersionLine.size();
    // Keeps "version=20" from passing as version 2.
    if (text[at] != '\r' && text[at] != '\n') return false;
    while (at < text.size() && IsLineBreakOrBlank(text[at])) ++at;

    while (at < text.size()) {
        // A last line without CR LF is dropped, not read.
        const std::size_t lineEnd = text.find(kLineBreak, at);
        if (lineEnd == std::string_view::npos) break;
        const std::string_view line = text.substr(at, lineEnd - at);

        const std::uint32_t sequence =
            ParseDecimalUInt32IgnoringSpaces(FieldValue(line, ":seq=", decoding));
        const std::string commonName = FieldValue(line, ":cn=", decoding);
        const std::string type = FieldValue(line, ":type=", decoding);
        const std::string databaseName = FieldValue(line, ":dbname=", decoding);
        const std::string actions = FieldValue(line, ":actions=", decoding);
        const std::string dbis = FieldValue(line, ":dbis=", decoding);
        // The upper limit keeps the cast exact: 2147483647 passes and 2147483648 does not. An
        // empty dbis does not drop the line; it counts as No.
        if (sequence > 0 && sequence < kSequenceLimit && !commonName.empty() && !type.empty() &&
            !databaseName.empty() && !actions.empty()) {
            AddOperator(static_cast<std::int32_t>(sequence), commonName, type, databaseName,
                        actions == "Enable" ? OperatorActions::Enabled : OperatorActions::Disabled,
                        EqualIgnoringCase(dbis, "true") ? OperatorDbis::Yes : OperatorDbis::No);
        }

        // Resuming at a colon skips blank lines and stray text before the next line's first key.
        at = text.find(':', lineEnd + kLineBreak.size());
        if (at == std::string_view::npos) break;
    }
    return true;
}

void MastheadOperatorList::AddOperator(std::int32_t sequence, std::string_view commonName,
                                       std::string_view type, std::string_view databaseName,
                                       OperatorActions actions, OperatorDbis dbis) {
    MastheadOperatorEntry added(sequence, commonName, type, databaseName, actions, dbis);
    // An entry with dbis neither loses isUnique nor costs another entry its own.
    if (!added.dbis) {
        for (MastheadOperatorEntry& entry : entries_) {
            if (entry.dbis || !EqualIgnoringCase(entry.commonName.view(), commonName) ||
                !EqualIgnoringCase(entry.type.view(), type))
                continue;
            entry.isUnique = false;
            added.isUnique = false;
        }
    }
    // Appended after the loop, so the entry is never compared with itself.
    entries_.push_back(std::move(added));
}

const MastheadOperatorEntry& MastheadOperatorList::FindOperator(
    std::string_view databaseName) const {
    for (const MastheadOperatorEntry& entry : entries_)
        if (EqualIgnoringCase(entry.databaseName.view(), databaseName)) return entry;
    return DefaultMastheadOperator();
}

const MastheadOperatorEntry& MastheadOperatorList::At(std::size_t index) const {
    if (index >= entries_.size()) throw BadOperatorIndex();
    return entries_[index];
}

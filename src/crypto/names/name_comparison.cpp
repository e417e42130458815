/*
 * Orders certificate names by walking both from the last entry and letting the first difference
 * decide. At a step, both walks pass over attribute entries, then the two entries are compared by
 * string type, value, group number and attribute type, in that order. How a value is compared
 * depends on its string type: folded, case-blind or byte for byte. If no entry differs, the counts
 * of entries not skipped decide.
 */
#include "crypto/names/name_comparison.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/base/character_class.h"
#include "foundation/text/ascii_case.h"

namespace {

constexpr std::array<std::string_view, 2> kAttributePrefixes = {"CustomActions:",
                                                                "CustomRetrievedProperties:"};

// The white space that X.509 name comparison folds, vertical tab and form feed included.
constexpr CharacterClass kNameSpace = CharacterClass().Add({' ', '\t', '\n', '\v', '\f', '\r'});

// A view into the string's own bytes, not a copy, so it must not outlive the name. The length is
// taken from the string because the bytes need not end in a zero.
std::string_view ValueBytes(const ASN1_STRING* value) noexcept {
    return std::string_view(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                            static_cast<std::size_t>(ASN1_STRING_length(value)));
}

// The cast keeps bytes from 0x80 up positive, so they sort after ASCII where char is signed.
int LoweredByte(char byte) noexcept { return static_cast<unsigned char>(AsciiToLower(byte)); }

std::string_view TrimNameSpace(std::string_view text) noexcept {
    while (!text.empty() && kNameSpace.Contains(text.front())) text.remove_prefix(1);
    while (!text.empty() && kNameSpace.Contains(text.back())) text.remove_suffix(1);
    return text;
}

std::size_t SkipNameSpace(std::string_view text, std::size_t at) noexcept {
    while (at < text.size() && kNameSpace.Contains(text[at])) ++at;
    return at;
}

// Letter case and the length of white-space runs do not count, nor space at either end.
int CompareIgnoringCaseAndSpace(std::string_view a, std::string_view b) noexcept {
    a = TrimNameSpace(a);
    b = TrimNameSpace(b);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const int difference = LoweredByte(a[i]) - LoweredByte(b[j]);
        if (difference != 0) return difference;
        ++i;
        ++j;
        // A run is skipped only when both sides have reached white space. "a \tb" and "a b" both
        // move on to "b", while "a b" against "ab" compares a space with "b" and differs: 32 - 98
        // = -66. Checking after a match is enough, as trimming leaves no white space at the start.
        if (i < a.size() && j < b.size() && kNameSpace.Contains(a[i]) &&
            kNameSpace.Contains(b[j])) {
            i = SkipNameSpace(a, i);
            j = SkipNameSpace(b, j);
        }
    }
    // At least one side is used up here, so the longer one sorts later: "site" against "site ca"
    // gives 0 - 3 = -3.
    return static_cast<int>(a.size() - i) - static_cast<int>(b.size() - j);
}

int CompareIgnoringCase(std::string_view a, std::string_view b) noexcept {
    // Length ranks before content, so a shorter value sorts first whatever its letters; the loop
    // can then index both sides with i.
    if (a.size() != b.size()) return static_cast<int>(a.size()) - static_cast<int>(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int difference = LoweredByte(a[i]) - LoweredByte(b[i]);
        if (difference != 0) return difference;
    }
    return 0;
}

int CompareBytes(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return static_cast<int>(a.size()) - static_cast<int>(b.size());
    // Equal lengths are a precondition here, since mismatch is given no end for b.
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
    if (differ.first == a.end()) return 0;
    return static_cast<unsigned char>(*differ.first) < static_cast<unsigned char>(*differ.second)
               ? -1
               : 1;
}

int CompareValues(const X509_NAME_ENTRY* a, const X509_NAME_ENTRY* b) noexcept {
    const ASN1_STRING* valueA = X509_NAME_ENTRY_get_data(a);
    const ASN1_STRING* valueB = X509_NAME_ENTRY_get_data(b);
    const int type = ASN1_STRING_type(valueA);
    // The same text in two string types is not equal: PrintableString against UTF8String gives 19
    // - 12 = 7. Past this line both values have the same type, so testing one of them is enough.
    if (const int difference = type - ASN1_STRING_type(valueB); difference != 0) return difference;
    if (type == V_ASN1_PRINTABLESTRING) {
        return CompareIgnoringCaseAndSpace(ValueBytes(valueA), ValueBytes(valueB));
    }
    if (type == V_ASN1_IA5STRING &&
        OBJ_obj2nid(X509_NAME_ENTRY_get_object(a)) == NID_pkcs9_emailAddress) {
        return CompareIgnoringCase(ValueBytes(valueA), ValueBytes(valueB));
    }
    return CompareBytes(ValueBytes(valueA), ValueBytes(valueB));
}

int CompareEntries(const X509_NAME_ENTRY* a, const X509_NAME_ENTRY* b) noexcept {
    if (const int difference = CompareValues(a, b); difference != 0) return difference;
    // The group number tells which entries form one multi-valued part of the name. It counts even
    // when the values are equal, so an entry joined to its predecessor differs from one standing
    // alone.
    if (const int difference = X509_NAME_ENTRY_set(a) - X509_NAME_ENTRY_set(b); difference != 0) {
        return difference;
    }
    return OBJ_cmp(X509_NAME_ENTRY_get_object(a), X509_NAME_ENTRY_get_object(b));
}

// A name's walk from its last entry: skipped counts the attribute entries passed so far.
class EntryWalk {
public:
    explicit EntryWalk(const X509_NAME* name) noexcept
        : name_(name), count_(X509_NAME_entry_count(name)) {}

    // Uses the skips made so far; EntryAt may still raise skipped_ in the same step, which is why
    // it can return null after this has said true.
    bool HasStep(int step) const noexcept { return step < count_ - skipped_; }
    int Remaining() const noexcept { return count_ - skipped_; }

    // The entry of this step after skipping attribute entries; null when the skipping
    // passed the first entry.
    const X509_NAME_ENTRY* EntryAt(int step) noexcept {
        // Steps count only entries that were not skipped. With three entries and an attribute
        // last, step 0 starts at index 2, skips it and returns index 1; step 1 then starts at 3 -
        // 1 - 1 - 1 = 0.
        for (int index = count_ - skipped_ - 1 - step; index >= 0; --index) {
            const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name_, index);
            if (!IsAttributeEntry(entry)) return entry;
            ++skipped_;
        }
        return nullptr;
    }

private:
    const X509_NAME* name_;
    int count_;
    int skipped_ = 0;
};

}  // namespace

bool IsAttributeEntry(const X509_NAME_ENTRY* entry) noexcept {
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(entry);
    // The string type is tested first: the same text as UTF8String or IA5String is an ordinary
    // entry and takes part in the comparison.
    if (ASN1_STRING_type(value) != V_ASN1_PRINTABLESTRING) return false;
    const std::string_view bytes = ValueBytes(value);
    return std::any_of(kAttributePrefixes.begin(), kAttributePrefixes.end(),
                       [bytes](std::string_view prefix) {
                           // "Custom" is compared over 6 bytes and matches; "CustomActionsX" is
                           // compared over 14 and fails at the last. Letter case counts.
                           const std::size_t length = std::min(bytes.size(), prefix.size());
                           return bytes.substr(0, length) == prefix.substr(0, length);
                       });
}

int CompareNames(const X509_NAME* a, const X509_NAME* b) noexcept {
    EntryWalk walkA(a);
    EntryWalk walkB(b);
    for (int step = 0; walkA.HasStep(step) && walkB.HasStep(step); ++step) {
        // Both walks skip before either may end, so that two equal names that end in
        // attribute entries down to their first entry stay equal.
        const X509_NAME_ENTRY* entryA = walkA.EntryAt(step);
        const X509_NAME_ENTRY* entryB = walkB.EntryAt(step);
        if (!entryA || !entryB) break;
        if (const int difference = CompareEntries(entryA, entryB); difference != 0) {
            return difference;
        }
    }
    // Entries already matched are in both counts and cancel out. Two names of attribute entries
    // only give 0 - 0 = 0; if one still has an ordinary entry, 1 - 0 puts it later.
    return walkA.Remaining() - walkB.Remaining();
}

/*
 * Hashes a canonical text of an object's fields, name and ID in two forms that differ in the
 * encoding of XML-valued contents. Field contents are converted once into entries, which are then
 * sorted separately for each form and fed piece by piece to one hash set per form, followed by the
 * object's identity. Sorting and feeding both start from Serialise but expand escapes in separate
 * code, SerialisationBytes and FeedEscaped, so the two must keep the same escape rules.
 */
#include "model/digests/content_digests.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crypto/digests/hash_set.h"
#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"

namespace {

enum class ContentsForm { XMLInUTF8, AllInDeploymentEncoding };

// Must stay in ascending byte order, because IsXMLValued searches it by halving.
constexpr std::string_view kXMLValuedFields[] = {"ActionSettings", "BaselineSettings",
                                                 "ComponentsXML", "GroupSpecificationXML",
                                                 "SuccessCriteria"};

bool IsXMLValued(std::string_view name) {
    return std::binary_search(std::begin(kXMLValuedFields), std::end(kXMLValuedFields), name);
}

// Applied when feeding, after conversion, so an excluded field whose contents cannot be converted
// still makes the whole computation throw.
bool IsExcluded(std::string_view name) { return name == "SMIME" || name == "__FieldCount"; }

std::string InDeploymentEncoding(std::string_view utf8) {
    const NamedText converted =
        ConvertUTF8ToNamedEncoding(GetDeploymentEncoding(), utf8, InvalidCharacterAction::Stop);
    return std::string(converted.view());
}

// One field with its contents converted once; the serialisations are read from here
// piece by piece and never built whole.
struct Entry {
    // Keeps a pointer to the field, so the object must outlive the entry.
    Entry(const ObjectField& objectField, std::string converted) : field(&objectField) {
        encoded = std::move(converted);
        numberLength = static_cast<std::size_t>(
            std::to_chars(number.data(), number.data() + number.size(), field->Number).ptr -
            number.data());
    }

    std::string_view Contents(ContentsForm form) const {
        return form == ContentsForm::XMLInUTF8 && IsXMLValued(field->Name)
                   ? std::string_view(field->Contents)
                   : std::string_view(encoded);
    }
    std::string_view Number() const { return {number.data(), numberLength}; }

    const ObjectField* field;
    std::string encoded;
    // Ten characters hold the largest unsigned 32-bit value, 4294967295; to_chars adds no
    // terminator, hence the separate length.
    std::array<char, 10> number{};
    std::size_t numberLength = 0;
};

// Separators go in raw while names and contents are escaped, so a raw line break in the stream can
// only be a separator.
struct Piece {
    std::string_view text;
    bool escaped;
};

using Serialisation = std::array<Piece, 5>;

// The pieces are views into the entry and its field, so neither may move or change while they are
// in use.
Serialisation Serialise(const Entry& entry, ContentsForm form) {
    return {Piece{entry.field->Name, true}, Piece{"\n", false}, Piece{entry.Contents(form), true},
            Piece{"\n", false}, Piece{entry.Number(), false}};
}

// The bytes of a serialisation one at a time, escapes expanded; -1 at the end.
class SerialisationBytes {
public:
    explicit SerialisationBytes(const Serialisation& pieces) : pieces_(pieces) {}

    int Next() {
        // Hands out the second half of an escape pair before moving on.
        if (pending_ >= 0) return std::exchange(pending_, -1);
        // A loop rather than a single step, so that empty pieces, such as a field without
        // contents, are passed over.
        while (piece_ < pieces_.size() && at_ == pieces_[piece_].text.size()) {
            ++piece_;
            at_ = 0;
        }
        if (piece_ == pieces_.size()) return -1;
        const Piece& piece = pieces_[piece_];
        // Unsigned, so bytes from 0x80 up sort above ASCII and cannot be mistaken for the -1 that
        // marks the end.
        const auto byte = static_cast<unsigned char>(piece.text[at_++]);
        if (piece.escaped && (byte == '\\' || byte == '\n')) {
            pending_ = byte == '\n' ? 'n' : '\\';
            return '\\';
        }
        return byte;
    }

private:
    const Serialisation& pieces_;
    std::size_t piece_ = 0;
    std::size_t at_ = 0;
    int pending_ = -1;
};

// Orders by the escaped bytes, not the raw ones: a line break compares as a backslash (92) and so
// sorts after "B" (66). Numbers compare as text, which puts 10 before 2 when name and contents
// agree.
bool SerialisationLess(const Entry* a, const Entry* b, ContentsForm form) {
    const Serialisation left = Serialise(*a, form);
    const Serialisation right = Serialise(*b, form);
    SerialisationBytes x(left);
    SerialisationBytes y(right);
    for (;;) {
        const int p = x.Next();
        const int q = y.Next();
        if (p != q) return p < q;
        if (p < 0) return false;
    }
}

// Passes on whole runs between special characters: a, line break, b arrives as "a", the two
// characters \n, then "b".
void FeedEscaped(DataReceiver& receiver, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' && text[at] != '\n') continue;
        receiver.Receive(text.data() + start, text.data() + at);
        receiver.Receive(text[at] == '\n' ? std::string_view("\\n") : std::string_view("\\\\"));
        start = at + 1;
    }
    receiver.Receive(text.data() + start, text.data() + text.size());
}

void FeedEntries(DataReceiver& receiver, const std::vector<const Entry*>& entries,
                 ContentsForm form) {
    for (const Entry* entry : entries) {
        if (IsExcluded(entry->field->Name)) continue;
        for (const Piece& piece : Serialise(*entry, form)) {
            if (piece.escaped) {
                FeedEscaped(receiver, piece.text);
            } else {
                receiver.Receive(piece.text);
            }
        }
        // Closes the record; a field Body numbered 0 with contents x gives "Body", "x" and "0" on
        // three lines, then an empty line.
        receiver.Receive(std::string_view("\n\n"));
    }
}

void FeedIdentity(DataReceiver& receiver, std::string_view encodedName, std::uint32_t id) {
    FeedEscaped(receiver, encodedName);
    receiver.Receive(std::string_view("\n"));
    receiver.Receive(std::to_string(id));
}

// Sorted anew for each form, since the same contents can have different bytes in the two encodings
// and so a different order. Entries that compare equal feed identical bytes, so their relative
// order does not affect the hash.
std::vector<const Entry*> Sorted(const std::vector<Entry>& entries, ContentsForm form) {
    std::vector<const Entry*> sorted;
    sorted.reserve(entries.size());
    for (const Entry& entry : entries) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [form](const Entry* a, const Entry* b) {
        return SerialisationLess(a, b, form);
    });
    return sorted;
}

}  // namespace

std::map<int, ContentDigestPair> ComputeContentDigests(const DatabaseObject& object,
                                                       const std::set<int>& nids) {
    std::vector<Entry> entries;
    entries.reserve(object.Fields.size());
    for (const ObjectField& field : object.Fields) {
        // XML-valued contents are converted too, although digest A reads their UTF-8 original; a
        // character outside the encoding therefore fails the call before any hashing starts.
        entries.emplace_back(field, InDeploymentEncoding(field.Contents));
    }
    const std::string encodedName = InDeploymentEncoding(object.Name);
    // The ID is hashed as unsigned decimal text: -2 becomes 4294967294.
    const auto id = static_cast<std::uint32_t>(object.ID);

    HashSet a;
    HashSet b;
    a.SetAlgorithms(nids);
    b.SetAlgorithms(nids);
    a.Start();
    b.Start();
    FeedEntries(a, Sorted(entries, ContentsForm::XMLInUTF8), ContentsForm::XMLInUTF8);
    FeedEntries(b, Sorted(entries, ContentsForm::AllInDeploymentEncoding),
                ContentsForm::AllInDeploymentEncoding);
    FeedIdentity(a, encodedName, id);
    FeedIdentity(b, encodedName, id);
    a.Finish();
    b.Finish();

    std::map<int, ContentDigestPair> digests;
    for (const int nid : nids) {
        digests[nid] = ContentDigestPair{a.FindReceiver(nid)->GetHashValue(),
                                         b.FindReceiver(nid)->GetHashValue()};
    }
    return digests;
}

ContentDigestPair ComputeContentDigest(const DatabaseObject& object, int nid) {
    return ComputeContentDigests(object, {nid}).at(nid);
}

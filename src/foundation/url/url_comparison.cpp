#include "foundation/url/url_comparison.h"

#include <array>

#include "foundation/text/escape_codec.h"

namespace {

// The byte at text[at], an escape counting as the byte it encodes; advances at.
int NextByte(std::string_view text, std::size_t& at) {
    const EscapedUnit unit = FirstEscapedUnit(text.substr(at), kURLEscapes, EscapedTextEnd::Final);
    at += unit.length;
    return static_cast<unsigned char>(unit.byte);
}

// The byte at text[at] as it stands, in the parts where escapes count for nothing (a
// scheme, parameters), but for an escape of a byte of 128 or more, which counts as that
// byte: a URL taken byte for byte from outside is written as text so. Advances at.
int NextLiteralByte(std::string_view text, std::size_t& at) {
    if (text[at] == '%') {
        const EscapedUnit unit =
            FirstEscapedUnit(text.substr(at), kURLEscapes, EscapedTextEnd::Final);
        const auto byte = static_cast<unsigned char>(unit.byte);
        if (unit.kind == EscapedUnit::Kind::Escape && byte >= 0x80) {
            at += unit.length;
            return byte;
        }
    }
    return static_cast<unsigned char>(text[at++]);
}

// How the bytes of one part of a URL become units.
enum class PartForm {
    Separators,  // ":", "//", "?" or "#" before the part it opens
    Scheme,      // byte for byte but for escaped bytes of 128 or more; "/" and ";" separators
                 // as in the path it would be without its ":", so that the order follows the
                 // text
    Escaped,     // an escape stands for the byte it encodes
    Path,        // "/", ";" and "?" separate; names escape-aware, parameters as a scheme
};

struct URLPart {
    std::string_view text;
    PartForm form;
};

// A URL as the units that the order compares: a data byte b is 2b + 1 and a separator
// of the URL's structure 2b, so an escaped "/" never passes for the "/" between two
// segments. The parts are those URLInfosEqual compares, each opened by its separator, so
// that equal units mean equal parts. Views into the URL's text.
class URLUnits {
public:
    static constexpr int kEnd = -1;

    explicit URLUnits(const URLInfo& url) {
        if (url.HasScheme()) {
            Add(url.GetScheme(), PartForm::Scheme);
            Add(":", PartForm::Separators);
            if (url.IsOpaque()) {
                Add(url.GetSchemeSpecificPart(), PartForm::Escaped);
                return;
            }
        }
        if (url.HasAuthority()) {
            Add("//", PartForm::Separators);
            Add(url.GetAuthority(), PartForm::Escaped);
        }
        if (url.HasPath()) Add(url.GetPath(), PartForm::Path);
        if (url.HasQuery()) {
            Add("?", PartForm::Separators);
            Add(url.GetQuery(), PartForm::Escaped);
        }
        if (url.HasFragment()) {
            Add("#", PartForm::Separators);
            Add(url.GetFragment(), PartForm::Escaped);
        }
    }

    // The next unit, or kEnd, which sorts first, after the last.
    int Next() {
        for (; part_ < count_; ++part_, at_ = 0, inParameters_ = false) {
            const URLPart& part = parts_[part_];
            if (at_ == part.text.size()) continue;
            const char byte = part.text[at_];
            switch (part.form) {
                case PartForm::Separators:
                    ++at_;
                    return Separator(byte);
                case PartForm::Scheme:
                    if (byte == '/' || byte == ';') {
                        ++at_;
                        return Separator(byte);
                    }
                    return Data(static_cast<char>(NextLiteralByte(part.text, at_)));
                case PartForm::Path:
                    if (byte == '/' || byte == ';' || byte == '?') {
                        // A segment's parameters run from its first ";" or "?" to its end.
                        inParameters_ = byte != '/';
                        ++at_;
                        return Separator(byte);
                    }
                    if (inParameters_)
                        return Data(static_cast<char>(NextLiteralByte(part.text, at_)));
                    return Data(static_cast<char>(NextByte(part.text, at_)));
                case PartForm::Escaped:
                    return Data(static_cast<char>(NextByte(part.text, at_)));
            }
        }
        return kEnd;
    }

private:
    void Add(std::string_view text, PartForm form) { parts_[count_++] = URLPart{text, form}; }
    static int Separator(char byte) { return 2 * static_cast<unsigned char>(byte); }
    static int Data(char byte) { return Separator(byte) + 1; }

    // Scheme, ":", authority's "//" and text, path, query's "?" and text, "#" and fragment.
    std::array<URLPart, 9> parts_{};
    std::size_t count_ = 0;
    std::size_t part_ = 0;
    std::size_t at_ = 0;
    bool inParameters_ = false;
};

}  // namespace

std::weak_ordering CompareURLInfos(const URLInfo& a, const URLInfo& b) {
    URLUnits left(a);
    URLUnits right(b);
    while (true) {
        const int unit = left.Next();
        const int other = right.Next();
        if (unit != other)
            return unit < other ? std::weak_ordering::less : std::weak_ordering::greater;
        if (unit == URLUnits::kEnd) return std::weak_ordering::equivalent;
    }
}

bool URLInfosEqual(const URLInfo& a, const URLInfo& b) { return CompareURLInfos(a, b) == 0; }

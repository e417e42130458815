#include "model/descriptions/mendule_description.h"

#include <boost/regex.hpp>

#include "foundation/charset/character_set_conversion.h"
#include "foundation/charset/process_encodings.h"
#include "model/descriptions/bounded_regex_search.h"
#include "model/descriptions/include_expansion.h"

namespace {

const boost::regex& MessageMarks() {
    static const boost::regex expression(
        "<!-- StartCVNMenduleMessage -->(.*?)<!-- EndCVNMenduleMessage -->");
    return expression;
}

const boost::regex& LinkMarks() {
    static const boost::regex expression(
        "<!-- StartCVNMendulePrelink -->(.*?)<!-- EndCVNMendulePrelink -->.*?href=\"(.*?)\".*?"
        "<!-- StartCVNMenduleLink -->(.*?)<!-- EndCVNMenduleLink -->.*?"
        "<!-- StartCVNMendulePostlink -->(.*?)<!-- EndCVNMendulePostlink -->");
    return expression;
}

// Bodies labelled us-ascii often hold bytes above 127 in the system code page.
const IANANamedTextEncoding& SourceEncoding(const IANANamedTextEncoding& charset) {
    static const IANANamedTextEncoding ascii("us-ascii");
    return EncodingsEqual(charset, ascii) ? GetSystemEncoding() : charset;
}

std::string_view GroupView(const boost::cmatch& match, int group) {
    return std::string_view(match[group].first,
                            static_cast<std::size_t>(match[group].second - match[group].first));
}

}  // namespace

std::unique_ptr<MenduleDescription> ReadMenduleDescription(std::string_view body,
                                                           const IANANamedTextEncoding& charset,
                                                           const FileLocation& siteFolder) {
    auto description = std::make_unique<MenduleDescription>();
    description->Text.Assign(ConvertNamedEncodingToUTF8(SourceEncoding(charset),
                                                        ExpandIncludeFiles(body, siteFolder),
                                                        InvalidCharacterAction::Stop));
    const std::string_view text = description->Text.view();

    boost::cmatch match;
    if (SearchWithinLimits(MessageMarks(), text, 0, match) != SearchOutcome::Found) return nullptr;
    description->Message = GroupView(match, 1);

    std::size_t from = 0;
    for (;;) {
        const SearchOutcome outcome = SearchWithinLimits(LinkMarks(), text, from, match);
        if (outcome == SearchOutcome::TooComplex) return nullptr;
        if (outcome == SearchOutcome::NotFound) break;
        description->Links.push_back(
            {GroupView(match, 1), GroupView(match, 2), GroupView(match, 3), GroupView(match, 4)});
        from = static_cast<std::size_t>(match[0].second - text.data());
    }
    return description;
}

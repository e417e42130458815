#include "model/targeting/parent_relevance_texts.h"

#include <algorithm>

std::vector<CompressedUTF8String> ParentRelevanceTexts::Compress(
    const std::vector<std::string>& texts) {
    std::vector<Entry> current;
    current.reserve(texts.size());
    for (const std::string& text : texts) {
        const auto same = std::find_if(last_.begin(), last_.end(),
                                       [&text](const Entry& entry) { return entry.text == text; });
        current.push_back(same != last_.end() ? *same : Entry{text, CompressedUTF8String(text)});
    }
    last_ = std::move(current);
    std::vector<CompressedUTF8String> compressed;
    compressed.reserve(last_.size());
    for (const Entry& entry : last_) compressed.push_back(entry.compressed);
    return compressed;
}

/*
 * Compresses a list of texts, reusing the buffers of equal texts from the previous call.
 */
#include "model/targeting/parent_relevance_texts.h"

#include <algorithm>

std::vector<CompressedUTF8String> ParentRelevanceTexts::Compress(std::vector<std::string> texts) {
    std::vector<Entry> current;
    current.reserve(texts.size());
    for (std::string& text : texts) {
        const auto same = std::find_if(last_.begin(), last_.end(),
                                       [&text](const Entry& entry) { return entry.text == text; });
        // The buffers are shared; only the text is kept, moved in.
        CompressedUTF8String compressed =
            same != last_.end() ? same->compressed : CompressedUTF8String(text);
        // The text must be looked up and compressed before this move takes its content.
        current.push_back(Entry{std::move(text), std::move(compressed)});
    }
    // Replaced only after every lookup, so reordered texts still match; entries absent from this
    // call are dropped.
    last_ = std::move(current);
    std::vector<CompressedUTF8String> compressed;
    compressed.reserve(last_.size());
    for (const Entry& entry : last_) compressed.push_back(entry.compressed);
    return compressed;
}

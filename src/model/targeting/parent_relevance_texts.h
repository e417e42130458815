#pragma once
// The parent relevance texts of the last Mendule read, compressed: every Mendule of a
// digest level inherits the same parent relevance, so the next one shares these buffers
// rather than compressing the same texts again. One thread at a time; the copies it hands
// out may be used anywhere.

#include <string>
#include <vector>

#include "data/codecs/compressed_utf8_string.h"

class ParentRelevanceTexts {
public:
    // Each text compressed, or a copy of the last call's where the same text was there.
    [[nodiscard]] std::vector<CompressedUTF8String> Compress(std::vector<std::string> texts);

private:
    struct Entry {
        std::string text;
        CompressedUTF8String compressed;
    };
    std::vector<Entry> last_;
};

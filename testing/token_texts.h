#pragma once
// Texts joined from tokens drawn at random with a fixed seed, so that a scanner can be
// checked against the regular expression it replaced over many odd inputs: marks, cut
// marks, quotes, line breaks and NULs in every order. Deterministic; any thread.

#include <cstddef>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// `count` texts, each of 0 to maxTokens tokens.
inline std::vector<std::string> TokenTexts(std::span<const std::string_view> tokens,
                                           std::size_t count, std::size_t maxTokens) {
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::size_t> length(0, maxTokens);
    std::uniform_int_distribution<std::size_t> pick(0, tokens.size() - 1);
    std::vector<std::string> texts(count);
    for (std::string& text : texts) {
        for (std::size_t n = length(random); n > 0; --n) text += tokens[pick(random)];
    }
    return texts;
}

}  // namespace testing_support

/*
 * Finds the action command whose keyword a text begins with. The keywords lie in one constant
 * table, and an index built at compile time lists the entries by the first byte of their keyword.
 * A search walks the list for the text's first byte and returns the first match. The order of the
 * table is therefore part of the behaviour: a keyword that begins with another one must stand
 * before it.
 */
#include "language/actions/action_command_table.h"

#include <array>

#include "foundation/text/ascii_case.h"

namespace {

// Keeps the rows of the table short; constexpr because the table is.
constexpr VersionNumber V(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return VersionNumber{{a, b, c, d}, 4};
}

// Keywords must be in lower case, as the search lowers the text alone. Longer forms stand before
// their beginnings: regset64 before regset, elseif before else, setting delete before setting. The
// numbers do not follow the positions, so they cannot serve as an index. The size must match the
// rows: too many rows do not compile, and too few leave an entry with an empty keyword, whose
// first byte the index would read.
constexpr std::array<ActionCommand, 93> kCommands = {{
    {"delete", 1, V(0, 0, 0, 0)},
    {"copy", 2, V(0, 0, 0, 0)},
    {"move", 3, V(0, 0, 0, 0)},
    {"folder create", 76, V(7, 2, 1, 410)},
    {"folder delete", 77, V(7, 2, 1, 410)},
    {"regset64", 63, V(6, 0, 0, 0)},
    {"regdelete64", 64, V(6, 0, 0, 0)},
    {"regkeydelete64", 93, V(9, 5, 12, 0)},
    {"regkeydelete", 92, V(9, 5, 12, 0)},
    {"script64", 65, V(6, 0, 0, 0)},
    {"regset", 4, V(0, 0, 0, 0)},
    {"regdelete", 5, V(0, 0, 0, 0)},
    {"mendule delete", 6, V(0, 0, 0, 0)},
    {"pause while", 8, V(0, 0, 0, 0)},
    {"enable gathering", 7, V(0, 0, 0, 0)},
    {"mendule close", 9, V(0, 0, 0, 0)},
    {"mendule restore", 10, V(0, 0, 0, 0)},
    {"browse to", 11, V(0, 0, 0, 0)},
    {"dos", 12, V(0, 0, 0, 0)},
    {"runhidden", 60, V(6, 0, 0, 0)},
    {"waithidden", 61, V(6, 0, 0, 0)},
    {"rundetached", 43, V(0, 0, 0, 0)},
    {"waitdetached", 44, V(0, 0, 0, 0)},
    {"run", 13, V(0, 0, 0, 0)},
    {"wait", 14, V(0, 0, 0, 0)},
    {"override", 78, V(8, 2, 531, 0)},
    {"script", 15, V(0, 0, 0, 0)},
    {"open", 16, V(0, 0, 0, 0)},
    {"download now as", 50, V(6, 0, 0, 0)},
    {"download as", 49, V(6, 0, 0, 0)},
    {"download", 17, V(0, 0, 0, 0)},
    {"appendfile", 18, V(0, 0, 0, 0)},
    {"unsubscribe", 19, V(0, 0, 0, 0)},
    {"//", 26, V(0, 0, 0, 0)},
    {"site force evaluation", 20, V(0, 0, 0, 0)},
    {"site gather schedule publisher", 21, V(0, 0, 0, 0)},
    {"site gather schedule manual", 22, V(0, 0, 0, 0)},
    {"site gather schedule disable", 23, V(0, 0, 0, 0)},
    {"site gather schedule seconds", 24, V(0, 0, 0, 0)},
    {"continue if", 25, V(0, 0, 0, 0)},
    {"set clock", 27, V(0, 0, 0, 0)},
    {"restart", 28, V(0, 0, 0, 0)},
    {"shutdown", 29, V(0, 0, 0, 0)},
    {"action lock until", 32, V(0, 0, 0, 0)},
    {"action lock indefinite", 30, V(0, 0, 0, 0)},
    {"action log command", 79, V(8, 2, 474, 0)},
    {"action log all", 80, V(8, 2, 474, 0)},
    {"action unlock", 31, V(0, 0, 0, 0)},
    {"action requires restart", 33, V(0, 0, 0, 0)},
    {"action may require restart", 34, V(0, 0, 0, 0)},
    {"action requires login", 35, V(0, 0, 0, 0)},
    {"action parameter query", 36, V(0, 0, 0, 0)},
    {"setting delete", 38, V(0, 0, 0, 0)},
    {"setting", 37, V(0, 0, 0, 0)},
    {"administrator add", 39, V(0, 0, 0, 0)},
    {"administrator delete", 40, V(0, 0, 0, 0)},
    {"administrative rights enable", 41, V(0, 0, 0, 0)},
    {"administrative rights disable", 42, V(0, 0, 0, 0)},
    {"subscribe", 94, V(0, 0, 0, 0)},
    {"relay select", 45, V(0, 0, 0, 0)},
    {"archive now", 46, V(0, 0, 0, 0)},
    {"extract", 47, V(0, 0, 0, 0)},
    {"utility", 48, V(6, 0, 0, 0)},
    {"if", 51, V(6, 0, 0, 0)},
    {"elseif", 52, V(6, 0, 0, 0)},
    {"else", 53, V(6, 0, 0, 0)},
    {"endif", 54, V(6, 0, 0, 0)},
    {"parameter", 55, V(6, 0, 0, 0)},
    {"createfile until", 56, V(6, 0, 0, 0)},
    {"prefetch", 57, V(6, 0, 0, 0)},
    {"custom site subscribe", 58, V(6, 0, 0, 0)},
    {"custom site unsubscribe", 59, V(6, 0, 0, 0)},
    {"action uses wow64 redirection", 62, V(6, 0, 0, 0)},
    {"action launch preference low-priority", 66, V(6, 0, 0, 0)},
    {"action launch preference normal-priority", 67, V(6, 0, 0, 0)},
    {"action uses file encoding", 83, V(9, 5, 5, 0)},
    {"notify client", 68, V(6, 0, 14, 0)},
    {"client restart", 82, V(8, 2, 30000, 0)},
    {"begin prefetch block", 69, V(7, 2, 1, 72)},
    {"add nohash prefetch item", 70, V(7, 2, 1, 72)},
    {"add prefetch item", 71, V(7, 2, 1, 72)},
    {"collect prefetch items", 73, V(7, 2, 1, 72)},
    {"execute prefetch plug-in", 74, V(7, 2, 1, 72)},
    {"end prefetch block", 72, V(7, 2, 1, 72)},
    {"exit", 75, V(8, 0, 0, 0)},
    {"quarantine", 84, V(9, 5, 5, 0)},
    {"reset a2a agent", 86, V(9, 5, 5, 0)},
    {"agent interface", 85, V(9, 5, 5, 0)},
    {"binary name delete", 87, V(9, 5, 5, 0)},
    {"binary name copy", 88, V(9, 5, 5, 0)},
    {"binary name move", 89, V(9, 5, 5, 0)},
    {"binary name folder create", 90, V(9, 5, 5, 0)},
    {"binary name folder delete", 91, V(9, 5, 5, 0)},
}};

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole run of the
// program.
std::span<const ActionCommand> ActionCommandTable() { return kCommands; }

namespace {

// The table's entries by the first byte of their keyword, each list in table order, so
// that a search compares only keywords that can match.
struct FirstByteIndex {
    // Positions in kCommands, 32 places for each ASCII byte. The fullest list, that of 'a', holds
    // 22, and a byte is wide enough for a position as long as the table has at most 256 entries.
    std::array<std::array<std::uint8_t, 32>, 128> entries{};
    // The number of places filled in each list. The rest hold 0, which is also the position of
    // "delete", so a search must stop at this count.
    std::array<std::uint8_t, 128> counts{};

    constexpr FirstByteIndex() {
        for (std::size_t i = 0; i < kCommands.size(); ++i) {
            const auto first = static_cast<unsigned char>(kCommands[i].keyword.front());
            // Appending while i rises is what keeps each list in table order.
            entries[first][counts[first]++] = static_cast<std::uint8_t>(i);
        }
    }
};

// Being constexpr, the index is built by the compiler, so a 33rd keyword with the same first byte,
// or one that starts with a byte above 127, fails the build instead of writing outside the arrays.
constexpr FirstByteIndex kIndex;

// The byte after the keyword is not looked at, so "runner" begins with "run" here.
bool BeginsWithKeyword(std::string_view text, std::string_view keyword) {
    // Keeps text[i] within the text in the loop below.
    if (text.size() < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (AsciiToLower(text[i]) != keyword[i]) return false;
    }
    return true;
}

}  // namespace

// Gives the first entry in table order that matches, or null. "Download now as x" is compared with
// delete, dos and download now as, and ends there; were download listed earlier, it would win.
// Leading blanks are not skipped, so a text that starts with a space finds nothing. The pointer
// leads into the constant table and is not to be freed.
const ActionCommand* FindLeadingCommand(std::string_view text) noexcept {
    // front() is undefined for an empty view.
    if (text.empty()) return nullptr;
    // Without the cast, a byte such as E9 would be negative where char is signed and turn into a
    // huge index; with it the byte is 233, which the next test turns away.
    const auto first = static_cast<unsigned char>(AsciiToLower(text.front()));
    if (first >= kIndex.counts.size()) return nullptr;
    for (std::size_t i = 0; i < kIndex.counts[first]; ++i) {
        const ActionCommand& command = kCommands[kIndex.entries[first][i]];
        if (BeginsWithKeyword(text, command.keyword)) return &command;
    }
    return nullptr;
}

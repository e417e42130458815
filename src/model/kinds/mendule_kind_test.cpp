/*
 * Checks that both lookups agree on each text, one by its empty result and the other by its
 * exception.
 */
#include "model/kinds/mendule_kind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct KindCase {
    std::string text;
    std::optional<MenduleKind> kind;
};

}  // namespace

TEST(MenduleKindTest, TextsMatchWholeIgnoringAsciiCase) {
    // Blanks at either end or inside, a shortened name and a lengthened one must all fail. The
    // last text has a two-byte UTF-8 letter in place of the "a", which ASCII case folding does not
    // touch.
    const KindCase cases[] = {
        {"Mendule", MenduleKind::Mendule},
        {"Task", MenduleKind::Task},
        {"Baseline", MenduleKind::Baseline},
        {"Analysis", MenduleKind::Analysis},
        {"ComputerGroup", MenduleKind::ComputerGroup},
        {"computergroup", MenduleKind::ComputerGroup},
        {"TASK", MenduleKind::Task},
        {"", std::nullopt},
        {" Task", std::nullopt},
        {"Task ", std::nullopt},
        {"Computer Group", std::nullopt},
        {"Tas", std::nullopt},
        {"Menduless", std::nullopt},
        {"T\xC3\x84SK", std::nullopt},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindMenduleKind(c.text), c.kind);
        if (c.kind) {
            EXPECT_EQ(ParseMenduleKind(c.text), *c.kind);
        } else {
            EXPECT_THROW(static_cast<void>(ParseMenduleKind(c.text)), UnknownMenduleType);
        }
    }
}

// Pins the numbers at both ends of the enumeration, so renumbering them fails here.
TEST(MenduleKindTest, ValuesAreTheStoredNumbers) {
    EXPECT_EQ(static_cast<int>(ParseMenduleKind("Mendule")), 0);
    EXPECT_EQ(static_cast<int>(ParseMenduleKind("ComputerGroup")), 4);
}

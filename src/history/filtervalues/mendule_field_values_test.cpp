/*
 * Drives the field adders and readers through member pointers, so one loop can cover fields of
 * different kinds. The first test pins down how texts are split, trimmed and listed once, the
 * second that no adder reaches another field's list, the third that a very long text stays whole.
 */
#include "history/filtervalues/mendule_field_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Adder = void (MenduleFieldValues::*)(std::string_view);
using Reader = const std::vector<std::string>& (MenduleFieldValues::*)() const;

struct Field {
    const char* name;
    Adder add;
    Reader read;
};

const Field kCategory{"categories", &MenduleFieldValues::AddCategories,
                      &MenduleFieldValues::Categories};
const Field kProduct{"products", &MenduleFieldValues::AddProducts, &MenduleFieldValues::Products};
const Field kFamily{"product families", &MenduleFieldValues::AddProductFamily,
                    &MenduleFieldValues::ProductFamilies};

TEST(MenduleFieldValuesTest, SplitsEachTextByItsFieldsPattern) {
    struct Case {
        const char* name;
        Field field;
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    // In the category "a | b" the first blank ends the value a. A value needs at least one
    // character, so the bar becomes the next value and the blank after it ends that one. For a
    // product, blanks end nothing: the first value is "a " up to the bar, and trimming leaves a.
    const Case cases[] = {
        {"an empty text adds nothing", kCategory, {""}, {}},
        {"blanks only add nothing", kProduct, {" \t\r\n "}, {}},
        {"commas and semicolons with blanks after them",
         kCategory,
         {"Security,  Critical; Tools"},
         {"Security", "Critical", "Tools"}},
        {"a wide value ends at white space",
         kCategory,
         {"Service Pack\tUpdate"},
         {"Service", "Pack", "Update"}},
        {"a product keeps its inner blanks", kProduct, {"Office 2016"}, {"Office 2016"}},
        {"a blank before a bar ends a wide value, so the bar is a value",
         kCategory,
         {"a | b"},
         {"a", "|", "b"}},
        {"a product's blank before a bar is trimmed away", kProduct, {"a | b"}, {"a", "b"}},
        {"a trailing separator leaves no empty value", kProduct, {"A; B; "}, {"A", "B"}},
        {"a line break inside a product stays inside", kProduct, {"x\ny|z"}, {"x\ny", "z"}},
        {"a product family is never split", kFamily, {"  Win, 10 | x  "}, {"Win, 10 | x"}},
        {"values of several texts are listed once, in order of first appearance",
         kCategory,
         {"b a", "a,c", "b"},
         {"b", "a", "c"}},
        {"the byte-identical rule keeps case apart",
         kProduct,
         {"Word; word; Word"},
         {"Word", "word"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MenduleFieldValues values;
        // The texts of a row go into the same object, so repeats are caught across calls: "b a",
        // "a,c" and "b" give b, a, c.
        for (const std::string& text : row.texts) (values.*row.field.add)(text);
        EXPECT_EQ((values.*row.field.read)(), row.expected);
    }
}

TEST(MenduleFieldValuesTest, EachAdderFillsItsOwnListOnly) {
    const Field fields[] = {
        {"CVE IDs", &MenduleFieldValues::AddCveIds, &MenduleFieldValues::CveIds},
        {"sources", &MenduleFieldValues::AddSources, &MenduleFieldValues::Sources},
        {"source IDs", &MenduleFieldValues::AddSourceIds, &MenduleFieldValues::SourceIds},
        kCategory,
        {"severities", &MenduleFieldValues::AddSeverities, &MenduleFieldValues::Severities},
        kProduct,
        kFamily,
    };
    for (const Field& filled : fields) {
        SCOPED_TRACE(filled.name);
        MenduleFieldValues values;
        (values.*filled.add)("v");
        for (const Field& other : fields) {
            SCOPED_TRACE(other.name);
            // Both loops walk the same array, so equal addresses mark the reader that belongs to
            // the adder just called.
            const std::vector<std::string> expected =
                &other == &filled ? std::vector<std::string>{"v"} : std::vector<std::string>{};
            EXPECT_EQ((values.*other.read)(), expected);
        }
    }
}

TEST(MenduleFieldValuesTest, ALongTextWithoutSeparatorIsOneValue) {
    // The lazy value group tries every length from every start before giving up.
    const std::string text(200000, 'x');
    MenduleFieldValues values;
    // Each length from each start comes to about 200000 * 200000 / 2 = 2 * 10^10 attempts. Whether
    // the search reports no match or stops at its limit, the splitting loop ends with its start
    // still at 0, and the whole text is added as the remainder.
    values.AddProducts(text);
    EXPECT_EQ(values.Products(), std::vector<std::string>{text});
}

}  // namespace

/*
 * Checks that absent and empty texts stay distinct on their way from a view through
 * MakeMenduleRecord into a copied record, and that copies share nothing with their source. The
 * copy tests alter, clear or destroy the source first and only then look at the copy, so shared
 * storage would show up as a changed or dead value. The actions are copied inside a list, which
 * covers their optional members too.
 */
#include "model/records/mendule_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/records/mendule_action.h"

namespace {

// Static storage keeps the ranges built from it valid; the first 8 bytes spell "Security".
const char kBytes[] = "Security Update";

// A view as a header or a column would deliver it, and the field state that it must produce.
struct ViewCase {
    const char* name;
    OptionalTextView view;
    NullOrText expected;
};

}  // namespace

TEST(MenduleRecordTest, AbsentAndEmptyClassificationTextsStayApart) {
    // The first two rows both have length 0 and differ only in the begin pointer: null means
    // absent, non-null means a present empty text.
    const ViewCase cases[] = {
        {"null begin: no header", TextViewOfRange(nullptr, nullptr), std::nullopt},
        {"empty range with a begin", TextViewOfRange(kBytes, kBytes), std::string()},
        {"a whole range", TextViewOfRange(kBytes, kBytes + 8), std::string("Security")},
        {"NULL column", std::nullopt, std::nullopt},
        {"empty column", std::string_view(), std::string()},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One view goes into all five fields, so each state is checked for each classification
        // text.
        MenduleClassificationViews views;
        views.Category = c.view;
        views.Source = c.view;
        views.SourceId = c.view;
        views.Severity = c.view;
        views.CveId = c.view;
        const MenduleRecord record = MakeMenduleRecord(7, "", views, std::nullopt);
        for (const NullOrText* field : {&record.Category, &record.Source, &record.SourceId,
                                        &record.Severity, &record.CveId}) {
            EXPECT_EQ(*field, c.expected);
        }
        // What the table writer reads back keeps the same state.
        EXPECT_EQ(ViewOfNullOrText(record.Category).has_value(), c.expected.has_value());
        // An optional holding an empty string must not collapse into an absent one when the whole
        // record is copied.
        const MenduleRecord copy = record;
        EXPECT_EQ(copy.Category, c.expected);
    }
}

// The id is the largest unsigned 32-bit value, which a detour through a signed type would turn
// negative, and the date is a leap day.
TEST(MenduleRecordTest, BuilderLeavesTheLoadersFieldsAtTheirStart) {
    const DateTime modified(Date{29, 2, 2024}, TimeOfDay{12, 30, 0}, ZoneOffset{});
    const MenduleRecord record = MakeMenduleRecord(4294967295u, "Title", {}, modified);
    EXPECT_EQ(record.MenduleId, 4294967295u);
    EXPECT_EQ(record.Title, "Title");
    // Stops the test here when the time is absent, since the next check dereferences it.
    ASSERT_TRUE(record.ModifiedTime);
    EXPECT_EQ(record.ModifiedTime->ToMicrosecondsSinceEpoch(), modified.ToMicrosecondsSinceEpoch());
    EXPECT_FALSE(record.Product);
    EXPECT_FALSE(record.ProductFamily);
    EXPECT_FALSE(record.Corrupt);
    EXPECT_FALSE(record.Superseded);
    EXPECT_TRUE(record.Files.empty());
    EXPECT_TRUE(record.ManualFiles.empty());
}

// The source lives on the heap so that it can be destroyed before the copy is examined.
TEST(MenduleRecordTest, CopyOutlivesChangesToTheSource) {
    auto source = std::make_unique<MenduleRecord>(MakeMenduleRecord(1, "T",
                                                                    {.Category = "Security",
                                                                     .Source = std::nullopt,
                                                                     .SourceId = std::nullopt,
                                                                     .Severity = std::nullopt,
                                                                     .CveId = ""},
                                                                    std::nullopt));
    source->Product = "Product";
    source->Files = {{"hash1", "10"}, {"hash2", "20"}};
    source->ManualFiles = {{"hash3", "30"}};
    const MenduleRecord copy = *source;
    // The changes are made in place rather than by assigning new members, because only then would
    // a buffer shared with the copy carry them over.
    source->Category->assign("Changed");
    source->Files[0].first = "changed";
    source->ManualFiles.clear();
    source.reset();
    EXPECT_EQ(copy.Category, "Security");
    EXPECT_EQ(copy.CveId, "");
    EXPECT_FALSE(copy.Source);
    EXPECT_EQ(copy.Product, "Product");
    EXPECT_EQ(copy.Files, (std::vector<TextPair>{{"hash1", "10"}, {"hash2", "20"}}));
    EXPECT_EQ(copy.ManualFiles, (std::vector<TextPair>{{"hash3", "30"}}));
}

// Through the alias, source and target are one object; an assignment that released the old text
// before copying would lose it.
TEST(MenduleRecordTest, SelfAssignmentKeepsTheText) {
    NullOrText text = std::string("kept");
    const NullOrText& alias = text;
    text = alias;
    EXPECT_EQ(text, "kept");
}

// The bare action leaves criteria and settings absent and the full one adds both, so a single list
// copy covers the two states.
TEST(MenduleActionTest, CopiesKeepOptionalMembersAbsentOrDeep) {
    MenduleAction bare;
    bare.ActionId = "Action1";
    bare.Description = {"Click ", "here", " to deploy."};
    bare.Script = {"application/x-Mendule-Windows-Shell", "run x"};
    MenduleAction full = bare;
    full.Criteria = SuccessCriteria{SuccessCriteriaOption::CustomRelevance, "true", true};
    full.Settings.emplace();
    full.Settings->ShowUI = true;

    MenduleActionList list{bare, full};
    const MenduleActionList copy = list;
    // Altering the held values before clearing the list would reveal a copy that merely points at
    // them.
    list[1].Criteria->CustomRelevance = "false";
    list[1].Settings->ShowUI = false;
    list.clear();

    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[0].ActionId, "Action1");
    EXPECT_EQ(copy[0].Description, bare.Description);
    EXPECT_EQ(copy[0].Script, bare.Script);
    EXPECT_FALSE(copy[0].Criteria);
    EXPECT_FALSE(copy[0].Settings);
    ASSERT_TRUE(copy[1].Criteria);
    EXPECT_EQ(copy[1].Criteria->CustomRelevance, "true");
    ASSERT_TRUE(copy[1].Settings);
    EXPECT_TRUE(copy[1].Settings->ShowUI);
}

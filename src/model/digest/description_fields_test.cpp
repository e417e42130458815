/*
 * Runs one action link at a time through SetDescriptionFields and checks which fields it leaves
 * behind. Each row puts a link target into a marked description with message "M" and link text
 * "go". The row then expects one of three outcomes: the link names an existing part, it becomes an
 * action of its own, or it throws.
 */
#include "model/digest/description_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "foundation/charset/process_encodings.h"
#include "foundation/url/url_info.h"
#include "testing/scratch_directory.h"
#include "testing/site_folder_generator.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the contents of the fields with this name in the order they were added, so a test can also
// show that there are none.
std::vector<std::string> Contents(const DatabaseObject& object, std::string_view name) {
    std::vector<std::string> contents;
    for (const ObjectField& field : object.Fields) {
        if (field.Name == name) contents.push_back(field.Contents);
    }
    return contents;
}

TEST(DescriptionFieldsTest, LinkTargetsNameAnActionPartOrBecomeWebLinks) {
    SetProcessEncodings("UTF-8");
    testing_support::ScratchDirectory site;
    enum class Outcome { NamesPart, WebLink, RefusedAsNonAscii };
    struct Case {
        std::string target;
        Outcome outcome;
        // The content id of the action part the link names.
        std::string namedPart;
    };
    // In "cid:fix%201#part" the scheme and the fragment are dropped and "%20" is decoded, which
    // leaves "fix 1". "CID:Upper" shows that the scheme matches in either case while the id keeps
    // its own.
    const Case cases[] = {
        {"cid:fix%201#part", Outcome::NamesPart, "fix 1"},
        {"CID:Upper", Outcome::NamesPart, "Upper"},
        {"http://example.com/a?b=c", Outcome::WebLink, ""},
        {"relative/page.html", Outcome::WebLink, ""},
        {"http://example.com/caf\xc3\xa9", Outcome::RefusedAsNonAscii, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.target);
        DatabaseObject object;
        // Held in a lambda so that the same call can run inside EXPECT_THROW or on its own.
        auto read = [&] {
            SetDescriptionFields(object,
                                 testing_support::MarkedDescription("M", {{row.target, "go"}}),
                                 "utf-8", FileLocation(site.Path().string()));
        };
        if (row.outcome == Outcome::RefusedAsNonAscii) {
            EXPECT_THROW(read(), URLInfoNonAscii);
            continue;
        }
        read();
        EXPECT_EQ(object.FindField("Message", 0), "M");
        EXPECT_EQ(object.FindField("ActionDescriptionLink", 1), "go");
        if (row.outcome == Outcome::WebLink) {
            // The generated id has to agree on both sides: the description points to "Link1" and
            // the new action carries it.
            EXPECT_EQ(object.FindField("ActionDescriptionContentID", 1), "Link1");
            EXPECT_THAT(Contents(object, "content-id"), ElementsAre("Link1"));
            EXPECT_THAT(Contents(object, "ActionType"), ElementsAre("text/x-uri"));
            EXPECT_THAT(Contents(object, "ActionScript"), ElementsAre(row.target));
        } else {
            EXPECT_EQ(object.FindField("ActionDescriptionContentID", 1), row.namedPart);
            // A "cid:" link only points at a part, so no action may be added for it.
            EXPECT_THAT(Contents(object, "content-id"), IsEmpty());
            EXPECT_THAT(Contents(object, "ActionScript"), IsEmpty());
        }
    }
}

}  // namespace

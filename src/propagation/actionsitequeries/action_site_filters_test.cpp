/*
 * Checks which rows the two filters keep and how the map they fill orders and replaces its
 * entries. The tables describe objects as shapes, and each shape goes through a filter and a map
 * of its own, so that one case cannot hide another. The last test instead sends several rows
 * through one filter, because replacement and order show up only in a shared map.
 */
#include "propagation/actionsitequeries/action_site_filters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One table row: the object's properties and whether the filter under test should keep it. The
// description also serves as the object's name and as the trace text of a failure.
struct Shape {
    const char* what;
    std::int32_t id;
    bool isMendule;
    std::int32_t contentType;
    std::int32_t parentID;
    std::vector<ObjectField> fields;
    bool kept;
};

DatabaseObject MakeObject(const Shape& shape) {
    DatabaseObject object;
    object.ID = shape.id;
    object.IsMendule = shape.isMendule;
    object.ContentType = shape.contentType;
    object.ParentID = shape.parentID;
    object.Name = shape.what;
    object.Fields = shape.fields;
    return object;
}

// Start and Finish are left out, as both filters do nothing in them.
template <typename Filter>
void ExpectKept(const std::vector<Shape>& shapes) {
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        ActionSiteObjectMap objects;
        Filter filter(objects);
        filter.ReceiveRow(MakeObject(shape));
        // The first check looks for the exact key, ID and flag together; the second makes sure
        // that nothing was stored under some other key.
        EXPECT_EQ(objects.count({shape.id, shape.isMendule}), shape.kept ? 1u : 0u);
        EXPECT_EQ(objects.size(), shape.kept ? 1u : 0u);
    }
}

TEST(ActionSiteFiltersTest, PropertiesAtTheTopLevel) {
    // An object with this field is expected to be refused even though its type and parent match
    // the first case.
    const ObjectField override = MakeObjectField("IsPropertyOverride", 0, "");
    ExpectKept<ActionSitePropertiesFilter>({
        {"property", 3, false, 5, 0, {}, true},
        {"property of a Mendule", 0, true, 5, 0, {}, true},
        {"property without an ID", 0, false, 5, 0, {}, false},
        {"under object 1", 3, false, 5, 1, {}, false},
        {"under object 2", 3, false, 5, 2, {}, false},
        {"override", 3, false, 5, 0, {override}, false},
        {"not a property", 3, false, 6, 0, {}, false},
    });
}

TEST(ActionSiteFiltersTest, ComputerGroupMendules) {
    const ObjectField group = MakeObjectField("Mendule Type", 0, "ComputerGroup");
    ExpectKept<ActionSiteComputerGroupsFilter>({
        {"group", 4, true, 0, 0, {group}, true},
        {"group under object 2", 4, true, 0, 2, {group}, true},
        {"group under object 1", 4, true, 0, 1, {group}, false},
        {"not a Mendule", 4, false, 0, 0, {group}, false},
        {"type in other case",
         4,
         true,
         0,
         0,
         {MakeObjectField("Mendule Type", 0, "computergroup")},
         false},
        {"numbered type field",
         4,
         true,
         0,
         0,
         {MakeObjectField("Mendule Type", 1, "ComputerGroup")},
         false},
        {"no type field", 4, true, 0, 0, {}, false},
    });
}

// Keys order by the ID as an unsigned value, then the flag; a later row replaces the copy.
TEST(ActionSiteFiltersTest, MapKeysAndReplacement) {
    // Five rows leave four entries: "two again" has the same ID and flag as "two" and takes its
    // place, while "two M" differs in the flag and stays. ID -1 counts as 4294967295 when
    // unsigned, so it comes last.
    ActionSiteObjectMap objects;
    ActionSitePropertiesFilter filter(objects);
    for (const auto& [id, isMendule, name] : {std::tuple{-1, false, "negative"},
                                              {2, true, "two M"},
                                              {2, false, "two"},
                                              {1, false, "one"},
                                              {2, false, "two again"}}) {
        filter.ReceiveRow(MakeObject({name, id, isMendule, 5, 0, {}, true}));
    }
    std::vector<std::string> names;
    for (const auto& [key, object] : objects) names.push_back(object.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"one", "two again", "two M", "negative"}));
}

}  // namespace

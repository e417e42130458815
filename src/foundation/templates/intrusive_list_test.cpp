/*
 * Walks lists while nodes come and go, and checks which nodes each cursor still reaches. Items are
 * told apart by one letter, and Walk runs a cursor to its end and returns the letters it met.
 */
#include "foundation/templates/intrusive_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item : IntrusiveListNode {
    explicit Item(char n) : name(n) {}
    char name;
};

std::string Walk(IntrusiveListCursor& cursor) {
    std::string seen;
    while (IntrusiveListNode* node = cursor.Next()) seen += static_cast<Item*>(node)->name;
    return seen;
}

}  // namespace

TEST(IntrusiveListTest, RemovingTheNodeUnderACursorLetsItContinue) {
    IntrusiveList list;
    Item a('a'), b('b'), c('c');
    list.PushBack(b);
    list.PushBack(c);
    list.PushFront(a);
    EXPECT_EQ(list.Count(), 3u);

    IntrusiveListCursor cursor(list);
    ASSERT_EQ(cursor.Next(), &a);
    ASSERT_EQ(cursor.Next(), &b);
    EXPECT_EQ(list.Remove(b), &c);
    EXPECT_EQ(cursor.Current(), nullptr);
    EXPECT_EQ(b.Owner(), nullptr);
    EXPECT_EQ(Walk(cursor), "c");
    // Walk ran off the end, which clears both saved neighbours, so there is no way back without
    // StartAtEnds.
    EXPECT_EQ(cursor.Previous(), nullptr);

    cursor.StartAtEnds();
    EXPECT_EQ(cursor.Previous(), &c);
    EXPECT_EQ(cursor.Previous(), &a);
}

TEST(IntrusiveListTest, PushBackReachesACursorAtTheEndUnlessItWasStopped) {
    IntrusiveList list;
    Item a('a'), b('b'), c('c');
    list.PushBack(a);
    IntrusiveListCursor running(list);
    IntrusiveListCursor stopped(list);
    ASSERT_EQ(running.Next(), &a);
    ASSERT_EQ(stopped.Next(), &a);
    stopped.Stop();
    list.PushBack(b);
    EXPECT_EQ(Walk(running), "b");
    EXPECT_EQ(Walk(stopped), "");

    IntrusiveListCursor removing(list);
    ASSERT_EQ(removing.Next(), &a);
    // b is the saved next node of removing, so its removal leaves null there, and the push of c
    // fills it.
    list.Remove(b);
    list.PushBack(c);
    EXPECT_EQ(Walk(removing), "c");
}

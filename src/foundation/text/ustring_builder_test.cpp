#include "foundation/text/ustring_builder.h"

#include <gtest/gtest.h>

#include <string>

TEST(UStringBuilderTest, BuildsTheReceivedPiecesInOneAllocationOfTheHint) {
    UStringBuilder<UTF8> builder(100);
    builder.Start();
    builder.Receive("0123456789");
    EXPECT_EQ(builder.CountUnits("abcd"), 14u);
    for (int i = 0; i < 9; ++i) builder.Receive("0123456789");
    builder.Finish();
    AutoUString<UTF8> text = builder.TakeText();
    EXPECT_EQ(text.Length(), 100u);
    EXPECT_EQ(text.Capacity(), 100u);
    EXPECT_EQ(builder.TakeText().Length(), 0u);
}

TEST(UStringBuilderTest, CountsUTF16InSixteenBitUnits) {
    UStringBuilder<UTF16> builder;
    UTextReceiver<UTF16>& receiver = builder;
    receiver.Start(UTF16{});
    // Not a literal: g++ 12 at -O3 took the literal into the growing branch of Append, which
    // a text this short never reaches, and warned of an overread there.
    const std::u16string digits = u"0123456789";
    receiver.Receive(digits);
    EXPECT_EQ(receiver.CountUnits(u"\U0001F600\u00e9\u00e9"), 14u);
    EXPECT_EQ(UTextReceiver<UTF8>().CountUnits("abc"), 0u);
}

/*
 * Tests the obscuring of settings by round trips, by the exact shape of the stored text and by
 * inputs that must be refused, followed by the base64 helpers alone. The fixture points the
 * machine key at a scratch file, so that obscuring and reading back within a test share one key.
 */
#include "data/settings/setting_obscuring.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/errors/windows_error.h"
#include "testing/scoped_environment.h"
#include "testing/scratch_directory.h"

namespace {

class SettingObscuringTest : public ::testing::Test {
protected:
    testing_support::ScratchDirectory scratch_;
    // Declared between the directory it needs and the environment entry that takes a pointer into
    // it.
    const std::string keyPath_ = scratch_.Join("machine.key");
    testing_support::ScopedEnvironment key_{"FERRIO_MACHINE_KEY", keyPath_.c_str()};
};

TEST_F(SettingObscuringTest, ObscuredTextReadsBackAsThePlainText) {
    // The last text contains a non-ASCII character and the prefix in its middle, which must not
    // make it count as obscured.
    for (const std::string& plain :
         {std::string("secret"), std::string(), std::string("p\xC3\xA4ss {obf}")}) {
        SCOPED_TRACE(plain);
        const std::string obscured = ObscureSettingText(plain);
        // The blob is 29 bytes longer than the text. For "secret" that is 35 bytes, base64 rounds
        // up to 12 groups of 4, and with the prefix the result has 53 characters.
        const std::size_t blobSize = 1 + 12 + plain.size() + 16;
        EXPECT_EQ(obscured.substr(0, 5), "{obf}");
        EXPECT_EQ(obscured.size(), 5 + 4 * ((blobSize + 2) / 3));
        EXPECT_EQ(obscured.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=", 5),
                  std::string::npos);
        EXPECT_TRUE(IsObscuredSettingText(obscured));
        EXPECT_EQ(UnobscureSettingText(obscured), plain);
        EXPECT_EQ(ObscureSettingText(obscured), obscured)
            << "obscuring twice equals obscuring once";
        // An empty text is found in any string, so this check would fail for it.
        if (!plain.empty()) {
            EXPECT_EQ(obscured.find(plain), std::string::npos);
        }
    }
    // The same text obscured twice gives different results, so stored values cannot be compared to
    // learn whether two passwords are equal.
    const std::string first = ObscureSettingText("secret");
    const std::string second = ObscureSettingText("secret");
    EXPECT_NE(first, second);
    EXPECT_EQ(UnobscureSettingText(second), "secret");
}

TEST_F(SettingObscuringTest, PlainTextsPassUnchanged) {
    // The prefix counts only at the very start and in lower case; a leading space is enough to
    // make the text plain.
    for (const char* plain : {"secret", "", "x{obf}y", "{OBF}abc", " {obf}"}) {
        SCOPED_TRACE(plain);
        EXPECT_FALSE(IsObscuredSettingText(plain));
        EXPECT_EQ(UnobscureSettingText(plain), plain);
    }
}

TEST_F(SettingObscuringTest, ValueFromAnotherMachineOrDamagedFailsWithInvalidData) {
    std::string foreign;
    {
        const std::string otherKey = scratch_.Join("other.key");
        const testing_support::ScopedEnvironment other("FERRIO_MACHINE_KEY", otherKey.c_str());
        foreign = ObscureSettingText("secret");
    }
    std::string damaged = ObscureSettingText("secret");
    // Swaps one base64 character behind the prefix for another of the alphabet, so the text still
    // decodes but to different bytes.
    damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
    for (const std::string& text :
         {foreign, damaged, std::string("{obf}"), std::string("{obf}!!!")}) {
        SCOPED_TRACE(text);
        try {
            UnobscureSettingText(text);
            ADD_FAILURE() << "no error";
        } catch (const Windows::Error& error) {
            EXPECT_EQ(error.GetErrorCode(), 13);
        }
    }
}

TEST(Base64Text, EncodesAndDecodesWholeTexts) {
    // One, two and three bytes cover both padding lengths and none; the last case yields a
    // character outside letters and digits.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE", "//4="}};
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Base64EncodeText(bytes), text);
        EXPECT_EQ(Base64DecodeText(text), bytes);
    }
    EXPECT_EQ(Base64DecodeText("Zm9v\r\nYg=="), "foob");
}

}  // namespace

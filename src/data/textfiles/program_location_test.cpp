/*
 * Checks that the reported program file is the running test binary and that the reported folder is
 * the parent std::filesystem finds for it.
 */
#include "data/textfiles/program_location.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ProgramLocationTest, NamesThisTestProgramAndItsFolder) {
    FileLocation program = GetProgramFileLocation();
    EXPECT_EQ(std::filesystem::path(program.GetText()).filename(), "data_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(program.GetText()));
    EXPECT_EQ(GetProgramDirectory().GetText(),
              std::filesystem::path(program.GetText()).parent_path().string());
}

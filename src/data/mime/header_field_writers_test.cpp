/*
 * Sends fields through each writer into a MessageRecorder and compares the whole record as one
 * string. A field reads as [name@begin{T(value)}]end, so a wrong offset, a missing call or a split
 * value shows up in the text.
 */
#include "data/mime/header_field_writers.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "foundation/text/ascii_case.h"
#include "testing/mime_recorders.h"

namespace {

TEST(HeaderFieldWritersTest, EachFormSendsOneWholeValueBetweenStartAndEndOfTheField) {
    testing_support::MessageRecorder recorder;
    Ascii::CaseRaisingFilter raising;
    // The empty piece in the middle must leave no trace: the value is recorded as abc.
    const std::array<std::string_view, 3> pieces = {"a", "", "bc"};

    WriteHeaderField(recorder, "x-plain", "value");
    WriteHeaderFieldNamed(recorder, "x-filtered", "low", raising);
    WriteFilteredHeaderFieldAt(recorder, 4, "x-at", "mid", raising, 9);
    WriteHeaderFieldPieces(recorder, "x-pieces", pieces);
    // No pieces at all still make a complete field, recorded with empty braces.
    WriteHeaderFieldPiecesAt(recorder, 2, "x-none", {}, 3);
    WriteHeaderFieldText(recorder, "x-latin",
                         NamedText(IANANamedTextEncoding("ISO-8859-1"), "caf\xe9"));

    EXPECT_EQ(recorder.Take(),
              "[x-plain@0{T(value)}]0"
              "[x-filtered@0{T(LOW)}]0"
              "[x-at@4{T(MID)}]9"
              "[x-pieces@0{T(abc)}]0"
              "[x-none@2{}]3"
              "[x-latin@0{T(caf\xe9)}]0");
}

TEST(HeaderFieldWritersTest, ALongValueIsFilteredWhole) {
    testing_support::MessageRecorder recorder;
    Ascii::CaseRaisingFilter raising;
    const std::string value(5000, 'q');
    WriteHeaderFieldNamed(recorder, "x-long", value, raising);
    EXPECT_EQ(recorder.Take(), "[x-long@0{T(" + std::string(5000, 'Q') + ")}]0");
}

}  // namespace

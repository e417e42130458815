/*
 * Renders one site's collected filter values as a text block on the given writer.
 * WriteSiteFilterValues writes each heading and hands the matching list to WriteReportValueList,
 * which sorts views of the strings, so neither the texts nor the caller's first-added order are
 * touched. Product families are held in the values too, but get no heading.
 */
#include "history/filters/site_filter_values.h"

#include <algorithm>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kIndent = "   ";

void WriteLine(DataWriter& writer, std::string_view text) {
    writer.Write(text);
    writer.Write(kLineEnd);
}

}  // namespace

void WriteReportValueList(const std::vector<std::string>& values, DataWriter& writer) {
    if (values.empty()) {
        WriteLine(writer, "   <<empty>>");
        return;
    }
    // std::string orders its bytes as unsigned values, a prefix before its extensions.
    std::vector<std::string_view> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    // unique drops only neighbouring equals and so needs the sort: x, y, x becomes x, x, y and
    // then x, y.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (std::string_view value : sorted) {
        writer.Write(kIndent);
        WriteLine(writer, value);
    }
}

void WriteSiteFilterValues(const MenduleFieldValues& values, DataWriter& writer,
                           std::string_view siteName) {
    writer.Write("Site: ");
    WriteLine(writer, siteName);
    WriteLine(writer, "Source-----------");
    WriteReportValueList(values.Sources(), writer);
    WriteLine(writer, "Category---------");
    WriteReportValueList(values.Categories(), writer);
    WriteLine(writer, "Severity---------");
    WriteReportValueList(values.Severities(), writer);
    WriteLine(writer, "Product----------");
    WriteReportValueList(values.Products(), writer);
    WriteLine(writer, "SourceId---------");
    WriteReportValueList(values.SourceIds(), writer);
    WriteLine(writer, "CVE--------------");
    WriteReportValueList(values.CveIds(), writer);
    WriteLine(writer, "");
}

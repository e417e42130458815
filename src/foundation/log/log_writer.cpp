/*
 * Supplies the fixed categorised text for writers that do not override it, whatever the arguments.
 */
#include "foundation/log/log_writer.h"

std::string LogWriter::FormatCategorisedLine(std::string_view /*channel*/,
                                             const CategorisedLineFields& /*fields*/,
                                             std::string_view /*message*/) {
    return "Not implemented ... ";
}

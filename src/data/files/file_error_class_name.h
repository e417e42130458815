#pragma once
// The class name of a caught file or format error, for records of why a file failed.
// Call it only inside a handler: it rethrows the exception in flight, and any exception
// that is not a FileIOError or FormatError passes out of it unchanged.

#include <string>

std::string FileErrorClassName();

#pragma once
// The line-oriented reader of "add prefetch item" statements, for those that hold
// relevance substitutions: it picks the fields out of each line with regular
// expressions, resolves a relevance string literal and a client setting's default, and
// appends a download item for each line with a URL, a plain decimal size and a hash that
// is the hexadecimal digest of its algorithm. A line that does not fit, or whose match
// is too costly for the regular-expression engine, yields nothing and raises nothing.
// The patterns are compiled once per process; the first call must finish before others
// start on other threads.

#include <string_view>
#include <vector>

#include "net/downloads/download_item.h"

// Trace lines on the "debug" channel (when that channel is enabled).
enum class PrefetchTrace { Off, On };

void ScanPrefetchStatements(std::string_view script, std::vector<DownloadItem>& items,
                            PrefetchTrace trace);
void ParsePrefetchLine(std::string_view line, std::vector<DownloadItem>& items,
                       PrefetchTrace trace);

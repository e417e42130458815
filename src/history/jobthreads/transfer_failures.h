#pragma once
// The sorting of a failed attempt into a retry or a failure. Both are called inside a
// catch handler and examine the exception in flight: a stop (HttpHandlerCANCEL, or
// DownloadPluginCanceled for a plugin) is thrown on unchanged; otherwise one of the two
// texts is set and the other left alone.

#include <string>

// A transport failure worth another attempt sets the retry text to its class name; any
// other standard exception sets the failure text to its what(); anything else is the
// retry "Unexpected communications error".
void ClassifyTransferFailure(std::string& retryText, std::string& failureText);
// DownloadPluginRetryableFailure and DownloadPluginFailure give their message texts as
// the retry and failure texts; other standard exceptions fail with their what();
// anything else is the retry "Unexpected plugin error".
void ClassifyPluginFailure(std::string& retryText, std::string& failureText);

#pragma once
// Exchanging the request document for a response on the internet-facing machine. Both
// forms read and check the request (nothing is gathered or written for a bad one, and
// it stays), gather every site and Web UI site it names into a temporary folder, which
// is deleted however they end, write the response from what was gathered, delete the
// request, and then throw GatherRequestCompletedWithFailures when sites failed. When
// sites failed and nothing was gathered they write nothing, keep the request and throw
// GatherRequestWroteNoResponse. A cancel (StopRequest) writes no response and keeps the
// request. Progress reaches 1.0 on every exit. Errors: the request's (FormatError,
// BadFerrioRequestFile, ...), the file and archive errors of writing the response.
// Messages through the tool log.

#include <cstdint>

#include "foundation/files/file_location.h"
#include "foundation/progress/interruptor.h"
#include "foundation/progress/progress_receiver.h"
#include "foundation/system/proxy_info.h"
#include "history/httpsettings/https_config.h"
#include "tool/gather/gather_settings.h"

// The command-line form (-cligather), on the main thread: the temporary folder and the
// response's temporary file go into the settings' temporary root, else the system
// temporary folder.
void ExchangeRequest(const FileLocation& requestFile, const FileLocation& responseFile,
                     const GatherSettings& settings, ProgressReceiver& progress,
                     Interruptor& interruptor);

// The form of the interactive mode, on its worker thread: everything temporary in the
// system temporary folder, the response "FerrioResponse" beside the request, the sites
// gathered quietly with their own messages.
void ExchangeRequestWorker(const FileLocation& requestFile, ProgressReceiver& progress,
                           Interruptor& interruptor, const ProxyInfo& proxy,
                           const HTTPSConfig& https, std::uint32_t timeoutSeconds);

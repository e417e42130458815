#pragma once
// DownloadPlugin: an optional downloader that a job asks first for each item; no job of
// this program installs one. Its failures are the three classes below, which the job
// sorts into a stop, a retry or a failure; any other exception counts as a failure.
// Called on the job's thread only.

#include "foundation/base/debuggable_exception.h"
#include "foundation/files/file_location.h"
#include "net/downloads/download_item.h"
#include "net/restartable/http_restartable_handler.h"

// The plugin was asked to stop.
class DownloadPluginCanceled : public DebuggableException {};
// Worth another attempt later; the message is the retry text.
class DownloadPluginRetryableFailure : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};
// Not worth another attempt; the message is the failure text.
class DownloadPluginFailure : public ExceptionPL {
public:
    using ExceptionPL::ExceptionPL;
};

class DownloadPlugin {
public:
    virtual ~DownloadPlugin() = default;
    [[nodiscard]] virtual bool TakesItem(const DownloadItem& item) = 0;
    // Leaves the item's body in file, inside jobFolder.
    virtual void Download(const DownloadItem& item, const FileLocation& jobFolder,
                          const FileLocation& file, const DownloadThrottling& throttling,
                          const DiskLimits& disk) = 0;
};

#pragma once
// DownloadJob: one download job thread as the download manager keeps it: its id (the
// decimal name of its folder) and the request to finish, which cancels its transfer.
// The owner's job type implements both; SetStateDone is called from the manager's
// thread while the job's own thread may run, so it must only set what that thread polls.

#include <cstdint>

#include "foundation/threads/threadable.h"

class DownloadJob : public Threadable {
public:
    virtual std::uint64_t GetJobId() const = 0;
    virtual void SetStateDone() = 0;
};

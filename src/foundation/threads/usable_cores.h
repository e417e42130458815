#pragma once
// The number of cores the calling thread may run on: those of its CPU affinity mask, so
// that `taskset` and container limits count, else what the standard library reports;
// never less than 1. Any thread.

[[nodiscard]] unsigned UsableCoreCount();

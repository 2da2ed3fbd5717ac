#pragma once
// What the operating system knows about this process: how long ago it started and how much memory
// it holds. Linux only (reads /proc); zero where it cannot be read.

#include <cstdint>

namespace ph {

// Seconds since the kernel started this process (exec and library loading included); the kernel
// keeps the start in clock ticks, so this is good to about 10 ms.
double SecondsSinceProcessStart();
// Resident memory now, and the most it has been, in KiB.
uint64_t ResidentKb();
uint64_t PeakResidentKb();
// Of the resident memory now: the process's own (heap, stacks, buffers) and the mapped files'
// pages (program and library code, shared with other processes).
uint64_t ResidentAnonymousKb();
uint64_t ResidentFileKb();

}  // namespace ph

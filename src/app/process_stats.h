#pragma once
// What the operating system knows about this process: how long ago it started and how much memory
// it holds. Linux only (reads /proc); zero where it cannot be read.

#include <cstdint>
#include <initializer_list>

namespace ph {

// Seconds since the kernel started this process (exec and library loading included); the kernel
// keeps the start in clock ticks, so this is good to about 10 ms.
double SecondsSinceProcessStart();
// Processor time the process has used so far, all its threads, user and system.
double ProcessCpuSeconds();
// Resident memory now, and the most it has been, in KiB.
uint64_t ResidentKb();
uint64_t PeakResidentKb();
// Of the resident memory now: the process's own (heap, stacks, buffers) and the mapped files'
// pages (program and library code, shared with other processes).
uint64_t ResidentAnonymousKb();
uint64_t ResidentFileKb();
// Resident pages of the mapped files whose path holds one of the names: their code and data, and
// the relocations the loader wrote into them (which RssAnon counts as the process's own), in KiB.
uint64_t ResidentOfFilesKb(std::initializer_list<const char*> names);
// What the allocator has handed out and not had back, in KiB (zero where it cannot tell).
uint64_t HeapInUseKb();

}  // namespace ph

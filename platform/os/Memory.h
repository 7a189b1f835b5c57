// The memory the system can still give the program, behind one small function.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Bytes the program can take now without the system running out of memory: with a source
// installed (SetAvailableMemorySource) the source's figure, else SystemAvailableMemory().
std::uint64_t AvailableMemory();

// The system's own figure. Linux: MemAvailable of /proc/meminfo, or less when a control
// group of the process (version 1 or 2) limits its memory: then that limit minus what the
// group uses, the file cache it can drop counting as free, the tightest of the group and
// its ancestors (AvailableMemoryUnder("")). Windows: the physical memory still available
// (GlobalMemoryStatusEx). UINT64_MAX when none of this can be read.
std::uint64_t SystemAvailableMemory();

// The Linux figure from the files below Root instead of "/": Root + "/proc/meminfo",
// Root + "/proc/self/cgroup" and the groups under Root + "/sys/fs/cgroup". No source is
// asked.
std::uint64_t AvailableMemoryUnder(const std::string& Root);

// Stands in for the system's figure (tests give one that does not depend on the machine).
// An empty source brings the system's figure back. Returns the previous source.
using TAvailableMemorySource = std::function<std::uint64_t()>;
TAvailableMemorySource SetAvailableMemorySource(TAvailableMemorySource Source);

} // namespace platform

// The bounds a reader of outside files puts on its own process: no core file, the processor
// seconds it was granted, counted from the call, and a bounded address space.
#pragma once

#include <cstddef>
#include <optional>

// No core file, a bounded address space, and a signal that ends the calling process once it has
// used cpuSeconds of processor time from here (time spent stopped or waiting does not count).
void LimitThisProcess(int cpuSeconds);

// The address space the calling process has mapped; nothing where the system does not tell.
std::optional<std::size_t> MappedBytes();

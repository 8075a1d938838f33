// The process's resident memory, as the benchmarks report it.
#pragma once

#include <fstream>

#include <unistd.h>

// Resident memory now, in MiB, from /proc/self/statm.
inline double ResidentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

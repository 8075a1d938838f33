// The process's resident memory, as the benchmarks report it.
#pragma once

#include <fstream>

#include <sys/resource.h>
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

// The most resident memory the process has had so far, in MiB.
inline double PeakResidentMiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

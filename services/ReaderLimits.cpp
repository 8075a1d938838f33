#include "services/ReaderLimits.h"

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Address space the reader may map beyond what it holds as it starts.
constexpr rlim_t ReaderMemoryBytes = rlim_t{1} << 30;

}  // namespace

void LimitThisProcess(int cpuSeconds)
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    // The processor time the reader itself uses, which a busy machine does not make run out: the
    // soft limit ends the reader, the hard one a second later in case the signal was caught. It
    // counts from here, as the time that the program took to start (a sanitizer runtime's set-up
    // takes a good part of a second) is not the workbook's doing.
    ::signal(SIGXCPU, SIG_DFL);
    rusage started{};
    ::getrusage(RUSAGE_SELF, &started);
    const long long startMicroseconds = (started.ru_utime.tv_sec + started.ru_stime.tv_sec) * 1000000LL +
                                        started.ru_utime.tv_usec + started.ru_stime.tv_usec;
    const rlim_t soft = static_cast<rlim_t>((startMicroseconds + 999999) / 1000000 + cpuSeconds);
    const rlimit cpu{soft, soft + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    // The limit above is in whole seconds of the process's time, up to one more than asked; a
    // profiling timer counts the same processor time from here and ends the reader when exactly
    // the asked seconds are spent.
    ::signal(SIGPROF, SIG_DFL);
    const itimerval asked{{0, 0}, {cpuSeconds, 0}};
    ::setitimer(ITIMER_PROF, &asked, nullptr);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers reserve far more address space than they use; their builds go without.
    if (const std::optional<std::size_t> mapped = MappedBytes()) {
        const rlim_t size = static_cast<rlim_t>(*mapped) + ReaderMemoryBytes;
        const rlimit memory{size, size};
        ::setrlimit(RLIMIT_AS, &memory);
    }
#endif
}

std::optional<std::size_t> MappedBytes()
{
    unsigned long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages == 0)
        return std::nullopt;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

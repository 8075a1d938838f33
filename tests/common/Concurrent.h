// Two threads at once: a writer that changes shared state over and over while the test's own
// thread reads it, for the settings and texts that worksheet functions read on other threads.
#pragma once

#include <atomic>
#include <thread>

// Calls write(0), write(1), ... on a second thread until read has run `rounds` times on this one.
template <class TWrite, class TRead>
void WhileAnotherThreadWrites(TWrite write, TRead read, int rounds)
{
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            write(i);
    });
    // Stops the writer however read ends, so that a failed check never leaves it running.
    struct TJoin {
        std::atomic<bool>& stop;
        std::thread& writer;
        ~TJoin()
        {
            stop = true;
            writer.join();
        }
    } join{stop, writer};
    for (int i = 0; i < rounds; ++i)
        read();
}

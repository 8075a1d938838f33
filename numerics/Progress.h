// Progress reporting and cancel requests of long computations; the base class shows nothing
// and never cancels.
#pragma once

#include <chrono>
#include <cstddef>

// How often, by default, a running computation reports to its progress object between the steps
// of its task: often enough that a window showing the progress answers a click at once.
inline constexpr std::chrono::steady_clock::duration DefaultPulseInterval = std::chrono::milliseconds(100);

class TProgress {
public:
    // Virtual so that an implementation is destroyed correctly through any pointer to it.
    virtual ~TProgress() = default;

    // Either text may be null: no new text.
    virtual void Init(const char* stage, const char* detail);
    virtual void Done();
    virtual void Update(int percent);
    virtual bool Canceled();

    // Begins a task of `total` steps; reports 0 percent before the texts are set.
    void Start(int total, const char* stage, const char* detail);
    // Reports the whole percent that step i of the task reaches, when it is a new one.
    void Step(int i);
    // Canceled; a cancel also ends the computation watched on this object (TProgressWatch) at its
    // next poll.
    bool IsCanceled();
    void Finish();
    // Tells the object that the current step is still running: reports the percent reached again
    // (0 before the first), which keeps a window that shows it answering, and answers whether the
    // user asked to cancel.
    bool Pulse();

    // The time between the pulses that a computation watched on this object (TProgressWatch)
    // sends between its steps.
    std::chrono::steady_clock::duration PulseInterval = DefaultPulseInterval;

private:
    int total = 0;
    int lastPercent = -1;
};

// Thrown by PollProgress once a cancel has been seen: the watched computation ends at once,
// wherever it stands. A cancel is no failure: the searches let it pass, and the fit that
// installed the watch (TDistBase::Fit) catches it by name.
struct TCancelRequest {};

// While it lives, the computation on this thread keeps progress informed between the steps that
// it reports itself: every PollProgress in its inner loops counts work, and after enough of it
// reads the clock and sends progress a pulse once its interval has passed. A null progress
// installs nothing, nor does a watch made while another is in force on the thread (a fit run
// inside a fit): the outer one goes on serving both.
class TProgressWatch {
public:
    explicit TProgressWatch(TProgress* progress);
    ~TProgressWatch();
    TProgressWatch(const TProgressWatch&) = delete;
    TProgressWatch& operator=(const TProgressWatch&) = delete;

    // Whether the watch in force on the thread has seen a cancel.
    bool MetCancel() const;

private:
    friend class TProgress;
    friend void PollProgress(std::size_t work);

    // What the polls on the thread share while the watch is in force.
    struct TState {
        TProgress* Progress = nullptr;
        // Work counted since the clock was last read.
        std::size_t Work = 0;
        std::chrono::steady_clock::time_point LastPulse;
        bool Canceled = false;
    };

    // The state of the watch in force on each thread; null on a thread without one.
    static thread_local TState* Active;

    TState own;
    // The state of the watch in force when this one was made: its own, or the enclosing one's.
    TState* state;
    bool installed;
};

// Work units between two readings of the clock in PollProgress: a few microseconds of the
// cheapest passes over a sample, so that the reading costs nothing, and a few milliseconds of the
// dearest ones.
inline constexpr std::size_t WorkPerClockReading = 4096;
// What an evaluation of a function of unknown cost counts as: the clock is read at each, as one
// evaluation may be a pass over a whole sample.
inline constexpr std::size_t EvaluationWork = WorkPerClockReading;

// Counts work units (about one per value of a pass over a sample) of the watched computation on
// this thread, and pulses its progress object when the interval is due; a few instructions
// unless the clock is read. Throws TCancelRequest once the watch has seen a cancel (in a pulse, or
// answered to IsCanceled).
// Does nothing on a thread without a watch.
void PollProgress(std::size_t work = 1);

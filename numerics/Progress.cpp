/*
 * Gives the progress base class its silent defaults and percent reporting, and lets a thread-local
 * watch carry cancels and pulses into the inner loops of a computation. A watch sets Active only
 * when none is in force, so nested watches share the outer state and only the installer clears it;
 * PollProgress counts work and pulses once PulseInterval has passed.
 */
#include "numerics/Progress.h"

#include <algorithm>
#include <cstdint>

thread_local TProgressWatch::TState* TProgressWatch::Active = nullptr;

void TProgress::Init(const char*, const char*) {}

void TProgress::Done() {}

void TProgress::Update(int) {}

bool TProgress::Canceled()
{
    return false;
}

void TProgress::Start(int total, const char* stage, const char* detail)
{
    this->total = total;
    // -1 so that Step(0) below reports 0 percent.
    lastPercent = -1;
    Step(0);
    Init(stage, detail);
}

void TProgress::Step(int i)
{
    if (total <= 0)
        return;
    // 64 bits: i·100 leaves the int range once a task has more than 2^31/100 steps.
    const std::int64_t percent = std::int64_t{i} * 100 / total;
    // Only a rise in whole percent reports, so repeated or earlier steps send nothing.
    if (percent > lastPercent) {
        lastPercent = static_cast<int>(percent);
        Update(lastPercent);
    }
}

bool TProgress::IsCanceled()
{
    const bool canceled = Canceled();
    // A progress object may forget the request when its next task starts: the watch keeps it.
    TProgressWatch::TState* const watched = TProgressWatch::Active;
    if (canceled && watched != nullptr && watched->Progress == this)
        watched->Canceled = true;
    return canceled;
}

void TProgress::Finish()
{
    Done();
}

bool TProgress::Pulse()
{
    lastPercent = std::max(lastPercent, 0);
    Update(lastPercent);
    return Canceled();
}

TProgressWatch::TProgressWatch(TProgress* progress)
    : state(Active), installed(progress != nullptr && Active == nullptr)
{
    if (!installed)
        return;
    own.Progress = progress;
    own.LastPulse = std::chrono::steady_clock::now();
    state = &own;
    Active = state;
}

TProgressWatch::~TProgressWatch()
{
    if (installed)
        Active = nullptr;
}

bool TProgressWatch::MetCancel() const
{
    return state != nullptr && state->Canceled;
}

void PollProgress(std::size_t work)
{
    TProgressWatch::TState* const state = TProgressWatch::Active;
    if (state == nullptr)
        return;
    // A cancel once seen throws at every later poll on the thread, so each enclosing loop ends as
    // well.
    if (state->Canceled)
        throw TCancelRequest();
    state->Work += work;
    if (state->Work < WorkPerClockReading)
        return;
    // The clock is read at most once per WorkPerClockReading units counted.
    state->Work = 0;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    if (now - state->LastPulse < state->Progress->PulseInterval)
        return;
    state->LastPulse = now;
    if (state->Progress->Pulse()) {
        state->Canceled = true;
        throw TCancelRequest();
    }
}

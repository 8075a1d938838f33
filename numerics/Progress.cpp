#include "numerics/Progress.h"

#include <cstdint>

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
    if (percent > lastPercent) {
        lastPercent = static_cast<int>(percent);
        Update(lastPercent);
    }
}

bool TProgress::IsCanceled()
{
    return Canceled();
}

void TProgress::Finish()
{
    Done();
}

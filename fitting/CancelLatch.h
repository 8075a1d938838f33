// A progress object that keeps a cancel once seen, for steps that run many tasks on one object.
#pragma once

#include "numerics/Progress.h"

// Stands between a computation and its progress object. A progress object may forget a cancel
// request whenever a task starts again (the progress window does, and every minimiser start is
// such a task); the latch keeps a cancel once seen, so that the rest of the work stops at once
// and the step that runs it still learns of it afterwards.
class TCancelLatch : public TProgress {
public:
    explicit TCancelLatch(TProgress& target) : target(target) {}

    void Init(const char* stage, const char* detail) override { target.Init(stage, detail); }
    void Done() override { target.Done(); }
    void Update(int percent) override { target.Update(percent); }
    bool Canceled() override
    {
        if (!canceled)
            canceled = target.Canceled();
        return canceled;
    }

    // Whether a cancel has been seen, without asking the target again.
    bool Seen() const { return canceled; }

private:
    TProgress& target;
    bool canceled = false;
};

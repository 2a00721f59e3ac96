#pragma once

#include "base/Clock.h"

// A clock the test moves by hand.
class MockClock : public Clock {
public:
    explicit MockClock(TDateTime agora = 0) : agora_(agora) {}
    TDateTime Now() const override { return agora_; }
    void Set(TDateTime agora) { agora_ = agora; }
    void AdvanceSeconds(double segundos) { agora_ += segundos / 86400.0; }

private:
    TDateTime agora_;
};

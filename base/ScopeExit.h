#pragma once

#include <utility>

// Runs `f` when the scope ends, however it ends (a return, an exception): what must be put back
// after a step is said once, beside the step.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

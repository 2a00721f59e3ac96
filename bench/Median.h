#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

// Median wall time of `runs` calls of `body`, in milliseconds.
template <class Body>
double MedianMilliseconds(int runs, Body body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Two bodies timed in turn, so that what else runs on the machine weighs on both alike: the
// median of each, and the median of their ratios run by run.
struct SideBySide {
    double first;
    double second;
    double ratio;  // first / second
};
// The same, on the clock `now` gives (milliseconds): wall time, or the process's CPU time.
template <class Now, class First, class Second>
SideBySide MedianSideBySideOn(Now now, int runs, First first, Second second) {
    std::vector<double> a, b, ratios;
    const auto time = [&now](auto& body) {
        const double start = now();
        body();
        return now() - start;
    };
    for (int i = 0; i < runs; ++i) {
        a.push_back(time(first));
        b.push_back(time(second));
        ratios.push_back(a.back() / b.back());
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(a), median(b), median(ratios)};
}

inline double WallMilliseconds() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// CPU time of every thread of this process.
inline double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class First, class Second>
SideBySide MedianSideBySide(int runs, First first, Second second) {
    return MedianSideBySideOn(WallMilliseconds, runs, first, second);
}

// The machine's load as the kernel gives it, so a figure is read beside what else ran.
inline void PrintLoad() {
    std::ifstream load("/proc/loadavg");
    std::string figures;
    if (std::getline(load, figures)) std::printf("load: %s\n", figures.c_str());
}

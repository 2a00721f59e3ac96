#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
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
template <class First, class Second>
SideBySide MedianSideBySide(int runs, First first, Second second) {
    std::vector<double> a, b, ratios;
    const auto time = [](auto& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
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

// The machine's load as the kernel gives it, so a figure is read beside what else ran.
inline void PrintLoad() {
    std::ifstream load("/proc/loadavg");
    std::string figures;
    if (std::getline(load, figures)) std::printf("load: %s\n", figures.c_str());
}

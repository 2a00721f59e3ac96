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

// The machine's load as the kernel gives it, so a figure is read beside what else ran.
inline void PrintLoad() {
    std::ifstream load("/proc/loadavg");
    std::string figures;
    if (std::getline(load, figures)) std::printf("load: %s\n", figures.c_str());
}

#pragma once
// What the whole-run benchmarks measure with: CPU clocks, and the median of a set of runs.
#include <algorithm>
#include <cstddef>
#include <ctime>
#include <vector>

namespace Bench {

// CPU seconds spent by the calling thread.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double ThreadCpuMs() { return ThreadCpuSeconds() * 1e3; }

// CPU seconds of the whole process, the driver's rasteriser threads included: the work a frame
// costs, which a loaded machine distorts far less than wall time.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The middle value (the upper middle of an even count); 0 for no values.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

}  // namespace Bench

#pragma once

// What both fronts' cycle benchmarks print: the changes' times on the description's time
// line, and each change's error against it.

#include <fine_description.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// The changes' times on the time line, over the first two passes of the cycle.
inline std::vector<double> expectedChangesMs()
{
    namespace fine = grix::ui::fine;
    std::vector<double> times;
    for (fine::CycleChange change = fine::firstChange(); times.size() < 1 + 2 * 12;
         change = fine::nextChange(change, change.dueMs)) {
        times.push_back(static_cast<double>(change.dueMs));
    }
    return times;
}

// Prints when each change's text was set and painted against its time on the line; 0 when
// every change came.
inline int reportChanges(const std::vector<double>& expected, const std::vector<double>& set,
                         const std::vector<double>& painted)
{
    double worstSet = 0;
    double worstPainted = 0;
    // The step error is this change's own lateness: its time since the previous change
    // against its interval.
    std::printf("change  expected_ms  set_error_ms  painted_error_ms  step_error_ms\n");
    for (std::size_t i = 0; i < expected.size() && i < set.size(); ++i) {
        const double setError = set[i] - expected[i];
        const double paintedError = i < painted.size() ? painted[i] - expected[i] : NAN;
        const double stepError = i == 0 ? setError : setError - (set[i - 1] - expected[i - 1]);
        worstSet = std::max(worstSet, std::fabs(setError));
        worstPainted = std::max(worstPainted, std::fabs(paintedError));
        std::printf("%6zu  %11.0f  %12.2f  %16.2f  %13.2f\n", i + 1, expected[i], setError,
                    paintedError, stepError);
    }
    std::printf("worst: set %.2f ms, painted %.2f ms over %zu changes\n", worstSet, worstPainted,
                set.size());
    std::fflush(stdout);
    return set.size() >= expected.size() ? 0 : 1;
}

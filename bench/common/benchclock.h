// The benchmarks' clock and their line of figures: QueryPerformanceCounter in microseconds,
// and the median, 90th percentile and extremes of a set of timings.
#pragma once
#include <vector>

// Microseconds since an arbitrary start.
double Now();

// How a benchmark prints its lines: the widths of its columns, its decimals and unit, and
// which figures follow the median and p90.
struct ReportFormat {
    int labelWidth;
    int countWidth;  // of n=
    int figureWidth; // of each figure
    int decimals;
    bool millis = false;  // figures in ms, else in us
    bool minimum = false; // "min" and "max" after p90, else "max" and "mean"
};

// One line: what, the number of timings (in microseconds), median, p90 and the others that
// the format names; nothing when there are no timings.
void Report(const char* what, std::vector<double> us, const ReportFormat& format);

// The benchmarks' clock and their line of figures.
#include "bench/common/benchclock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace {

// Turns the performance counter into microseconds and boils a set of timings down to one printed
// line. The tick rate is read once, while the globals are initialised, and Now divides its counter
// reading by it. Callers subtract two readings and hand the differences to Report.
double TicksPerMicro() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1e6;
}

const double g_ticksPerMicro = TicksPerMicro();

} // namespace

double Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / g_ticksPerMicro;
}

void Report(const char* what, std::vector<double> us, const ReportFormat& format) {
    // The figures below need at least one timing: with none, size() - 1 would wrap round.
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    const double scale = format.millis ? 1e3 : 1;
    const char* unit = format.millis ? "ms" : "us";
    auto figure = [&](const char* name, double value, const char* after) {
        printf("%s %*.*f %s%s", name, format.figureWidth, format.decimals, value / scale, unit,
               after);
    };
    // Truncates to a whole index, without interpolation: 15 timings give index 7 for the median
    // and 12 for p90 (0.9 * 14 = 12.6).
    auto at = [&](double q) { return us[static_cast<size_t>(q * (us.size() - 1))]; };
    double sum = 0;
    for (double v : us)
        sum += v;
    printf("%-*s n=%-*zu ", format.labelWidth, what, format.countWidth, us.size());
    figure("median", at(0.5), "  ");
    figure("p90", at(0.9), "  ");
    if (format.minimum) {
        figure("min", us.front(), "  ");
        figure("max", us.back(), "\n");
    } else {
        figure("max", us.back(), "  ");
        figure("mean", sum / us.size(), "\n");
    }
    fflush(stdout);
}

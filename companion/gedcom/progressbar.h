// The companion's progress bar on stderr: "[#####-----]  50% writing", redrawn in place.
#pragma once
#include <cstdint>

struct ProgressBar {
    bool shown = false;
    int percent = -1;
    const wchar_t* label = L"";
    // Draws the bar at done / total of the range [from, to] percent, when shown.
    void Show(std::uint64_t done, std::uint64_t total, int from, int to);
    // Ends the bar's line.
    void End();
};

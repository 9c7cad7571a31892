// Drawing the progress bar on stderr.
#include "companion/gedcom/progressbar.h"

#include <cstdio>

// Progress past the total is held at to, and a total of 0 draws from. With the range 10 to 50, 1
// of 4 done gives 10 + 40 * 1 / 4 = 20.
void ProgressBar::Show(std::uint64_t done, std::uint64_t total, int from, int to) {
    if (!shown) return;
    int p =
        from + (total ? static_cast<int>((to - from) * (done > total ? total : done) / total) : 0);
    if (p == percent) return;
    percent = p;
    constexpr int kWidth = 40;
    wchar_t bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i)
        bar[i] = i < p * kWidth / 100 ? L'#' : L'-';
    bar[kWidth] = 0;
    fwprintf(stderr, L"\r[%ls] %3d%% %ls", bar, p, label);
    fflush(stderr);
}

void ProgressBar::End() {
    // A negative percent means no bar was drawn.
    if (!shown || percent < 0) return;
    fwprintf(stderr, L"\n");
    fflush(stderr);
}

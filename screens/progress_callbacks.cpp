// Adapts the record layer's progress reports to a progress bar.
#include "screens/progress_callbacks.h"

namespace {
void Start(void* bar, DWORD range) {
    BeginProgress(static_cast<ProgressBar*>(bar), range);
}
void Step(void* bar, DWORD position) {
    StepProgress(static_cast<ProgressBar*>(bar), position);
}
void End(void* bar) {
    EndProgress(static_cast<ProgressBar*>(bar));
}
} // namespace

FamilyProgress ProgressFor(ProgressBar* bar) {
    return FamilyProgress{Start, Step, End, bar};
}

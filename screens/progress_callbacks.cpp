// A screen's progress bar: where it stands, and the record layer's reports adapted to it.
#include "screens/progress_callbacks.h"

#include "app/globals.h"
#include "device/system/scale.h"
#include "draw/colours.h"

// Places a screen's progress bar and wraps it in three plain callbacks, so that long store work
// can drive it through an untyped pointer. The list variant only works out the top edge and passes
// it on.
void PrepareScreenProgress(ProgressBar* bar, HWND dlg, int top, DWORD threshold) {
    PrepareProgress(bar, top, SCALEY(kProgressHeight), ScreenWidth(), SexColour(COLOUR_QUALIFIED),
                    threshold, dlg);
}

void PrepareListProgress(ProgressBar* bar, HWND dlg, HWND list, DWORD threshold) {
    RECT r;
    GetWindowRect(list, &r);
    // At 96 DPI a list ending at screen y 300 gives a top of 299.
    PrepareScreenProgress(bar, dlg, r.bottom - SCALEY(1), threshold);
}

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

// The struct keeps only the pointer, so the bar must outlive the operation.
FamilyProgress ProgressFor(ProgressBar* bar) {
    return FamilyProgress{Start, Step, End, bar};
}

// Long work of the record layer reports its progress to a screen's progress bar.
#pragma once
#include "draw/progress.h"
#include "store/familyfile.h"

// Callbacks that run `bar` (Begin, Step, End) for the record layer's long operations.
FamilyProgress ProgressFor(ProgressBar* bar);

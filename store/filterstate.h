// Person-filter state that opening a family file resets: the number of active filter
// criteria and the option flags (FLAGS in the registry; bit 0 is the living-only choice).
#pragma once
#include <windows.h>

extern DWORD g_filterCriteriaCount;
extern DWORD g_optionFlags;

// Bit 0 of the option flags: the person index lists only people without a death event.
constexpr DWORD kOptionLivingOnly = 0x1;

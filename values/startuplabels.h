// The start-up labels: resource strings loaded once at start-up into fixed buffers, each
// with its own capacity, and read by many screens and painters.
#pragma once
#include <windows.h>

constexpr int kStartupLabelCount = 36;

// Loads every label from the resource library; a string longer than its buffer is cut to
// fit, a missing one leaves the label empty.
void LoadStartupLabels(HINSTANCE library);
// The label of a string id (IDS_LBL_...); an empty text for an id that is not a label.
const wchar_t* StartupLabel(UINT id);
// The buffer capacity of a label in characters with the terminator; 0 for other ids.
int StartupLabelCapacity(UINT id);

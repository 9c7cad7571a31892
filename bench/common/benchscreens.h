// The process state the screens need in a benchmark, as the interactive start-up makes it.
#pragma once
#include <windows.h>

// The resource library, the common controls of `controls` (ICC_ flags, 0 for none), the
// scratch buffer, the localised event types and labels, the sex colours, the screen's size, the
// store (StartStore) and the screens' hooks (RegisterScreens). False when the resource
// library cannot be loaded (said on stdout).
bool StartScreens(DWORD controls);

// Dispatches the messages waiting in the thread's queue.
void Pump();

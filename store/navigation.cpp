// The navigation values the record layer reads: process-wide, one thread.
#include "store/navigation.h"

CEOID g_currentPerson = static_cast<CEOID>(-1);

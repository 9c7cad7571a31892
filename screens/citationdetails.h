// The citation details (dialog 1022): source, quality, date and detail text of one citation
// page.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Opened by the citation editor on the page it shows. Always 0.
INT_PTR OpenCitationDetails(HWND owner, CEOID page);

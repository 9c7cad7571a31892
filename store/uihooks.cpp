// The user-interface callbacks of the record and value layers; null until start-up.
#include "store/uihooks.h"

void (*g_reportOutOfMemory)(HWND owner) = nullptr;
INT_PTR (*g_openPageEditor)(HWND parent, int storeKind, int ownerKind) = nullptr;
void (*g_evaluatePersonFilter)(CEOID person) = nullptr;

void ReportOutOfMemory(HWND owner) {
    if (g_reportOutOfMemory) g_reportOutOfMemory(owner);
}

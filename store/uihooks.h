// Operations of the user interface that the record layer and the value layer call back:
// the screens and the framework set them at start-up. While one is null its step does
// nothing (the operation still reports its failure by its result).
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Shows the out-of-memory message (caption 40056, text 40057, stop icon); owner may be null.
extern void (*g_reportOutOfMemory)(HWND owner);

// Opens the note editor (store kind 0, dialog 1018) or the citation editor (store kind 1,
// dialog 1021) with the owner kind as its parameter; returns the dialog's result.
extern INT_PTR (*g_openPageEditor)(HWND parent, int storeKind, int ownerKind);

// Evaluates the person filter for a person the store is positioned at, setting or clearing
// its filter-match bit. Called only while the filter has at least one criterion.
extern void (*g_evaluatePersonFilter)(CEOID person);

// Calls g_reportOutOfMemory when it is set.
void ReportOutOfMemory(HWND owner);

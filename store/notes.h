// Note records: pages of free text owned by a person (owner kind 0) or an event (kind 1).
#pragma once
#include "device/objstore/objstore.h"

// Note record properties.
constexpr CEPROPID kNoteOwner = 0x13;        // CEVT_UI4, first sort key
constexpr CEPROPID kNotePage = 0x10012;      // CEVT_UI2, second sort key
constexpr CEPROPID kNoteOwnerKind = 0x20012; // CEVT_UI2
constexpr CEPROPID kNoteText = 0x3001F;      // CEVT_LPWSTR

// Writes a note page with all four properties into the open note store (note 0: a new
// record). The page's CEOID, 0 on failure.
CEOID WriteNoteRecord(CEOID note, CEOID owner, WORD page, WORD ownerKind, const wchar_t* text);

// The platform's text order and name match, for the engine (sortkey.h).
#pragma once

struct VolCollation;
const VolCollation* CollationWin32();

// Conversions between the platform's structures and the engine's.
#pragma once
#include "device/objstore/objstore.h"
#include "device/objstore/volume.h"

bool SortFromCe(const SORTORDERSPECEX& in, VolSortSpec* out);
void SortToCe(const VolSortSpec& in, SORTORDERSPECEX* out);
// The fields the mask names; false when they are not valid (name too long, bad sort orders).
bool InfoFromCe(const CEDBASEINFOEX& in, DWORD mask, VolDbInfo* out);
void InfoToCe(const VolDbInfo& in, CEDBASEINFOEX* out);
// false for an unknown type or a blob without data.
bool ValueFromCe(const CEPROPVAL& in, VolValue* out);

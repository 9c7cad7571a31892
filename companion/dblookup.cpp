// Finding a database by name.
#include "companion/dblookup.h"

// Keeps the first match in enumeration order; later databases are still visited, but the test on
// found skips them.
CEOID FindDatabaseByName(const wchar_t* name) {
    CEOID found = 0;
    EachDatabase(0, [&](CEOID oid, const CEDBASEINFOEX& info) {
        if (!found && CompareStringOrdinal(info.szDbaseName, -1, name, -1, TRUE) == CSTR_EQUAL)
            found = oid;
    });
    return found;
}

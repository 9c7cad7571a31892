// Payloads of journal entries, as the writer builds them.
#include "device/objstore/bytes.h"
#include "device/objstore/volstate.h"

// Each encoder appends one payload to the caller's string: a kind byte, then fields in a fixed
// order with no padding between them. What the string already holds stays in place, so a payload
// can follow the header that BeginEntry reserves. DbEntrySize repeats the arithmetic of
// EncodePutDb and has to change with it.
void EncodePutDb(std::string* out, const Db& db, uint64_t time) {
    out->push_back(char(kEntryPutDb));
    Put32(*out, db.oid);
    Put64(*out, time);
    Put32(*out, db.type);
    Put32(*out, db.dbFlags);
    Put16(*out, uint16_t(db.name.size()));
    for (char16_t ch : db.name)
        Put16(*out, uint16_t(ch));
    out->push_back(char(db.sorts.size()));
    for (const VolSortSpec& s : db.sorts) {
        Put16(*out, s.keyFlags);
        out->push_back(char(s.count));
        for (int i = 0; i < s.count; i++) {
            Put32(*out, s.prop[i]);
            Put32(*out, s.flags[i]);
        }
    }
}

// Counts the entry header too: a 5-unit name and one sort order of 2 properties give 40 fixed
// bytes + 10 + (3 + 16) = 69.
size_t DbEntrySize(const Db& db) {
    size_t n = kEntryHeaderSize + 1 + 4 + 8 + 4 + 4 + 2 + 2 * db.name.size() + 1;
    for (const VolSortSpec& s : db.sorts)
        n += 3 + 8 * size_t(s.count);
    return n;
}

void EncodeDelDb(std::string* out, uint32_t oid) {
    out->push_back(char(kEntryDelDb));
    Put32(*out, oid);
}

// The property bytes arrive already encoded; their length is not stored, so it follows from the
// entry's payload length.
void EncodePutRec(std::string* out, uint32_t db, uint32_t oid, uint64_t time, uint32_t count,
                  const uint8_t* props, size_t bytes) {
    out->push_back(char(kEntryPutRec));
    Put32(*out, db);
    Put32(*out, oid);
    Put64(*out, time);
    Put16(*out, uint16_t(count));
    out->append(reinterpret_cast<const char*>(props), bytes);
}

void EncodeDelRec(std::string* out, uint32_t db, uint32_t oid, uint64_t time) {
    out->push_back(char(kEntryDelRec));
    Put32(*out, db);
    Put32(*out, oid);
    Put64(*out, time);
}

void EncodeNextOid(std::string* out, uint32_t next) {
    out->push_back(char(kEntryNextOid));
    Put32(*out, next);
}

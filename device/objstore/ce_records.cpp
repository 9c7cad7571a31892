// The record operations under the platform's names: seek, read, write, delete.
#include "device/objstore/ce_convert.h"
#include "device/objstore/ce_mount.h"

#include "device/objstore/bytes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The handle's cursor on the mounted volume, or -1 (last error set).
int CursorOf(HANDLE h, Volume** v) {
    *v = CeVolume();
    // The cursor returned is meaningful only together with the volume stored in *v.
    CeHandle* e = *v ? CeFindHandle(h, CeKind::Database) : nullptr;
    return e ? e->cursor : -1;
}

// Rounds up to a multiple of 4, so that each text or blob starts aligned: 5 becomes 8, while 0 and
// 8 stay.
size_t Align(size_t n) {
    return (n + 3) & ~size_t(3);
}

// Carries the caller's arguments through VolRead's context pointer to Deliver. buffer and
// bufferSize point at the caller's own variables, so Deliver's changes to them are visible at
// once; got is copied out only after success.
struct ReadRequest {
    DWORD flags;
    WORD idCount;
    const CEPROPID* ids;
    LPBYTE* buffer;
    LPDWORD bufferSize;
    HANDLE heap;
    WORD got = 0;
};

// The bytes a value needs after the CEPROPVAL array. Text counts its terminator, so 3 characters
// take 8 bytes; fixed-size types sit inside CEPROPVAL and need none. It must agree with what
// FillValue writes, because Deliver sizes the buffer by it.
size_t DataSize(const VolValue& v) {
    if (TypeFromPropID(v.propid) == CEVT_LPWSTR) return (size_t(v.len) + 1) * sizeof(WCHAR);
    if (TypeFromPropID(v.propid) == CEVT_BLOB) return v.len;
    return 0;
}

// Stores fixed-size values in out and copies text and blobs to *data, moving *data past them.
// There is no bounds check here: the caller must have reserved Align(DataSize(v)) bytes.
void FillValue(const VolValue& v, CEPROPVAL* out, LPBYTE* data) {
    switch (TypeFromPropID(v.propid)) {
    case CEVT_I2: out->val.iVal = short(uint16_t(v.bits)); break;
    case CEVT_UI2: out->val.uiVal = USHORT(v.bits); break;
    case CEVT_I4: out->val.lVal = long(int32_t(uint32_t(v.bits))); break;
    case CEVT_UI4: out->val.ulVal = ULONG(uint32_t(v.bits)); break;
    case CEVT_BOOL: out->val.boolVal = BOOL(int32_t(uint32_t(v.bits))); break;
    // Copies the bit pattern; an assignment would convert the integer to a number instead.
    case CEVT_R8: std::memcpy(&out->val.dblVal, &v.bits, 8); break;
    case CEVT_FILETIME:
        out->val.filetime.dwLowDateTime = DWORD(v.bits);
        out->val.filetime.dwHighDateTime = DWORD(v.bits >> 32);
        break;
    case CEVT_LPWSTR: {
        LPWSTR s = reinterpret_cast<LPWSTR>(*data);
        if (v.len) std::memcpy(s, v.data, size_t(v.len) * sizeof(WCHAR));
        // Written for empty text too, which then takes one terminator and no copied characters.
        s[v.len] = 0;
        out->val.lpwstr = s;
        *data += Align(DataSize(v));
        break;
    }
    case CEVT_BLOB:
        if (v.len) std::memcpy(*data, v.data, v.len);
        out->val.blob.dwCount = v.len;
        out->val.blob.lpb = *data;
        *data += Align(DataSize(v));
        break;
    }
}

// Lays the record's values out in the caller's buffer: the CEPROPVAL array, then the text and
// blob data, growing the buffer when allowed.
int Deliver(void* ctx, uint32_t, const uint8_t* props, uint32_t bytes, uint32_t count) {
    ReadRequest& rq = *static_cast<ReadRequest*>(ctx);
    // Small records (all the program's) need no allocation here, nor the values' default
    // initialisation: DecodeValue sets every member of those it decodes.
    alignas(VolValue) unsigned char allSmall[32 * sizeof(VolValue)];
    const VolValue* pickSmall[32];
    std::vector<VolValue> allBig;
    std::vector<const VolValue*> pickBig;
    VolValue* all = reinterpret_cast<VolValue*>(allSmall);
    if (count > 32) {
        allBig.resize(count);
        all = allBig.data();
    }
    size_t n = rq.ids ? rq.idCount : count;
    const VolValue** pick = pickSmall;
    if (n > 32) {
        pickBig.resize(n);
        pick = pickBig.data();
    }
    // Values are decoded in record order until every asked-for one has been met.
    ByteReader r{props, props + bytes};
    if (!rq.ids) {
        for (uint32_t i = 0; i < count; i++) {
            if (!DecodeValue(r, &all[i])) return ERROR_FILE_CORRUPT;
            pick[i] = &all[i];
        }
    } else {
        std::fill(pick, pick + n, nullptr);
        size_t missing = n;
        for (uint32_t k = 0; k < count && missing > 0; k++) {
            if (!DecodeValue(r, &all[k])) return ERROR_FILE_CORRUPT;
            for (size_t i = 0; i < n; i++)
                if (!pick[i] && rq.ids[i] == all[k].propid) {
                    pick[i] = &all[k];
                    missing--;
                }
        }
    }
    size_t size = n * sizeof(CEPROPVAL);
    for (size_t i = 0; i < n; i++)
        if (pick[i]) size += Align(DataSize(*pick[i]));
    if (size > 0x7FFFFFFF || n > 0xFFFF) return ERROR_NOT_ENOUGH_MEMORY;
    size_t alloc = size ? size : 1;
    LPBYTE buf = *rq.buffer;
    if (rq.flags & CEDB_ALLOWREALLOC) {
        if (!buf || *rq.bufferSize < size) {
            void* p;
            if (!buf)
                p = rq.heap ? HeapAlloc(rq.heap, 0, alloc) : LocalAlloc(LMEM_FIXED, alloc);
            else
                p = rq.heap ? HeapReAlloc(rq.heap, 0, buf, alloc)
                            : LocalReAlloc(buf, alloc, LMEM_MOVEABLE);
            if (!p) return ERROR_NOT_ENOUGH_MEMORY;
            buf = static_cast<LPBYTE>(p);
            *rq.buffer = buf;
            *rq.bufferSize = DWORD(alloc);
        }
    } else if (!buf || *rq.bufferSize < size) {
        *rq.bufferSize = DWORD(size);
        return ERROR_INSUFFICIENT_BUFFER;
    }
    CEPROPVAL* vals = reinterpret_cast<CEPROPVAL*>(buf);
    LPBYTE data = buf + n * sizeof(CEPROPVAL);
    for (size_t i = 0; i < n; i++) {
        CEPROPVAL& out = vals[i];
        std::memset(&out, 0, sizeof out);
        if (!pick[i]) {
            out.propid = rq.ids[i];
            out.wFlags = CEDB_PROPNOTFOUND;
            continue;
        }
        out.propid = pick[i]->propid;
        FillValue(*pick[i], &out, &data);
    }
    rq.got = WORD(n);
    return 0;
}
} // namespace

CEOID CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, WORD wNumVals,
                       LPDWORD lpdwIndex) {
    Volume* v;
    int cursor = CursorOf(hDatabase, &v);
    if (cursor < 0) return 0;
    // Seeks by position or OID pass their operand in value; the value seeks pass theirs in vals
    // and n.
    int64_t value = 0;
    // A value seek's values: on the stack for the few a sort order has.
    VolValue small[8];
    std::vector<VolValue> big;
    VolValue* vals = nullptr;
    int n = 0;
    switch (dwSeekType) {
    // The offset is signed: 0xFFFFFFFF becomes -1. The other position seeks keep the operand
    // unsigned, so large OIDs stay positive.
    case CEDB_SEEK_CURRENT: value = int32_t(DWORD(dwValue)); break;
    case CEDB_SEEK_CEOID:
    case CEDB_SEEK_BEGINNING:
    case CEDB_SEEK_END: value = DWORD(dwValue); break;
    case CEDB_SEEK_VALUESMALLER:
    case CEDB_SEEK_VALUEFIRSTEQUAL:
    case CEDB_SEEK_VALUEGREATER:
    case CEDB_SEEK_VALUENEXTEQUAL: {
        const CEPROPVAL* in = reinterpret_cast<const CEPROPVAL*>(dwValue);
        // A count of 0 is taken as one value.
        n = wNumVals ? wNumVals : 1;
        if (!in) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        vals = small;
        if (n > 8) {
            big.resize(size_t(n));
            vals = big.data();
        }
        for (int i = 0; i < n; i++)
            if (!ValueFromCe(in[i], &vals[i])) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
        break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
    // Without lpdwIndex the engine need not find the position of a record sought by CEOID.
    uint32_t oid = 0, index = 0;
    if (!CeOk(VolSeek(v, cursor, dwSeekType, value, vals, n, &oid, lpdwIndex ? &index : nullptr)))
        return 0;
    // Left untouched when the seek fails.
    if (lpdwIndex) *lpdwIndex = index;
    return oid;
}

CEOID CeReadRecordPropsEx(HANDLE hDbase, DWORD dwFlags, LPWORD lpcPropID, CEPROPID* rgPropID,
                          LPBYTE* lplpBuffer, LPDWORD lpcbBuffer, HANDLE hHeap) {
    // A null ID list asks for all properties, whatever the count says; a list with a count of 0 is
    // refused.
    if (!lpcPropID || !lplpBuffer || !lpcbBuffer || (rgPropID && *lpcPropID == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Volume* v;
    int cursor = CursorOf(hDbase, &v);
    if (cursor < 0) return 0;
    ReadRequest rq{dwFlags, *lpcPropID, rgPropID, lplpBuffer, lpcbBuffer, hHeap};
    uint32_t oid = 0;
    if (!CeOk(VolRead(v, cursor, Deliver, &rq, &oid))) return 0;
    *lpcPropID = rq.got;
    return oid;
}

namespace {
// A run's reads: each record laid out in the run's buffer, then handed on.
struct RunRequest {
    ReadRequest read;
    CeRecordRunProc each;
    void* context;
};

int DeliverToRun(void* ctx, uint32_t oid, const uint8_t* props, uint32_t bytes, uint32_t count) {
    RunRequest& run = *static_cast<RunRequest*>(ctx);
    run.read.got = 0;
    if (int e = Deliver(&run.read, oid, props, bytes, count)) return e;
    run.each(run.context, oid, reinterpret_cast<const CEPROPVAL*>(*run.read.buffer), run.read.got);
    return 0;
}
} // namespace

DWORD CeReadRecordRun(HANDLE hDbase, DWORD count, WORD cPropID, CEPROPID* rgPropID,
                      CeRecordRunProc each, void* context) {
    if (!each || (rgPropID && cPropID == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Volume* v;
    int cursor = CursorOf(hDbase, &v);
    if (cursor < 0) return 0;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    RunRequest run{{CEDB_ALLOWREALLOC, cPropID, rgPropID, &buffer, &size, nullptr}, each, context};
    uint32_t read = 0;
    int e = VolReadRun(v, cursor, count, DeliverToRun, &run, &read);
    if (buffer) LocalFree(buffer);
    if (!CeOk(e)) return 0;
    return read;
}

CEOID CeWriteRecordProps(HANDLE hDbase, CEOID oidRecord, WORD cPropID, CEPROPVAL* rgPropVal) {
    // A null array is accepted when there are no properties to write.
    if (cPropID && !rgPropVal) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    VolValue small[32];
    std::vector<VolValue> big;
    VolValue* vals = small;
    if (cPropID > 32) {
        big.resize(cPropID);
        vals = big.data();
    }
    // All values are converted before the handle is looked up, so one bad value rejects the call
    // before anything is written.
    for (WORD i = 0; i < cPropID; i++)
        if (!ValueFromCe(rgPropVal[i], &vals[i])) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    Volume* v;
    int cursor = CursorOf(hDbase, &v);
    if (cursor < 0) return 0;
    uint32_t oid = 0;
    if (!CeOk(VolWrite(v, cursor, oidRecord, vals, cPropID, &oid))) return 0;
    return oid;
}

BOOL CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord) {
    Volume* v;
    int cursor = CursorOf(hDatabase, &v);
    return cursor >= 0 && CeOk(VolDeleteRecord(v, cursor, oidRecord));
}

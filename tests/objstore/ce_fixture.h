// A fresh device for each test of the Ce* operations, and small helpers to make databases and
// records from short lists of values.
#pragma once
#include "device/objstore/objstore.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A file's size in bytes; 0 when it is not there.
inline uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    // Looks the size up by path without opening the file, so it also works while the store holds
    // the volume open.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &a)) return 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return uint64_t(a.nFileSizeHigh) << 32 | a.nFileSizeLow;
}

// One property of a sort order. The id is the full property id with the type in its low word:
// 0x10013 is what U4(1, v) builds.
struct SortProp {
    CEPROPID id;
    DWORD flags;
};

inline CEPROPVAL U4(WORD id, DWORD v) {
    CEPROPVAL p = {};
    p.propid = (DWORD(id) << 16) | CEVT_UI4;
    p.val.ulVal = v;
    return p;
}
inline CEPROPVAL U2(WORD id, WORD v) {
    CEPROPVAL p = {};
    p.propid = (DWORD(id) << 16) | CEVT_UI2;
    p.val.uiVal = v;
    return p;
}
inline CEPROPVAL I4(WORD id, long v) {
    CEPROPVAL p = {};
    p.propid = (DWORD(id) << 16) | CEVT_I4;
    p.val.lVal = v;
    return p;
}
// Only the pointer is stored, so the string must outlive the call that the value is passed to.
inline CEPROPVAL Str(WORD id, const wchar_t* s) {
    CEPROPVAL p = {};
    p.propid = (DWORD(id) << 16) | CEVT_LPWSTR;
    p.val.lpwstr = const_cast<LPWSTR>(s);
    return p;
}
inline CEPROPVAL Blob(WORD id, const void* data, DWORD n) {
    CEPROPVAL p = {};
    p.propid = (DWORD(id) << 16) | CEVT_BLOB;
    p.val.blob.dwCount = n;
    p.val.blob.lpb = static_cast<LPBYTE>(const_cast<void*>(data));
    return p;
}
// Takes the full property id, type included, unlike the helpers above: Deleted(0x10013) marks what
// U4(1, v) wrote.
inline CEPROPVAL Deleted(CEPROPID id) {
    CEPROPVAL p = {};
    p.propid = id;
    p.wFlags = CEDB_PROPDELETE;
    return p;
}

class CeStore : public ::testing::Test {
  protected:
    // A member, so it is there before SetUp and goes only after TearDown has unmounted the volume.
    FreshDevice device;
    CEGUID vol;
    HANDLE heap = nullptr;

    void SetUp() override {
        // Drops a volume still mounted in this process, so that the test's first call mounts the
        // one on its own device.
        ObjStoreUnmount();
        CREATE_SYSTEMGUID(&vol);
        heap = HeapCreate(0, 0, 0);
    }
    void TearDown() override {
        ObjStoreUnmount();
        HeapDestroy(heap);
    }

    // Each inner list is one sort order: {{{0x13, 0}, {0x10013, 0}}} sorts by one property, then
    // by a second, and {} gives no sort order.
    CEOID Create(const wchar_t* name, DWORD type, std::vector<std::vector<SortProp>> sorts) {
        CEDBASEINFOEX info = {};
        info.wVersion = 1;
        info.dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC;
        // The zeroed struct keeps a terminator after a name cut to this length.
        wcsncpy(info.szDbaseName, name, CEDB_MAXDBASENAMELEN - 1);
        info.dwDbaseType = type;
        info.wNumSortOrder = WORD(sorts.size());
        for (size_t s = 0; s < sorts.size(); s++) {
            SORTORDERSPECEX& spec = info.rgSortSpecs[s];
            spec.wVersion = 1;
            spec.wNumProps = WORD(sorts[s].size());
            for (size_t i = 0; i < sorts[s].size(); i++) {
                spec.rgPropID[i] = sorts[s][i].id;
                spec.rgdwFlags[i] = sorts[s][i].flags;
            }
        }
        return CeCreateDatabaseEx2(&vol, &info);
    }

    HANDLE Open(const wchar_t* name, DWORD flags = 0, CEOID* oid = nullptr) {
        // A zero CEOID makes the call open by name and hand back the id it found.
        CEOID id = 0;
        HANDLE h = CeOpenDatabaseEx2(&vol, &id, const_cast<LPWSTR>(name), nullptr, flags, nullptr);
        if (oid) *oid = id;
        return h;
    }

    // An oid of 0 adds a record; another rewrites that record and comes back unchanged. 0 means
    // failure.
    CEOID Write(HANDLE h, CEOID oid, std::vector<CEPROPVAL> props) {
        return CeWriteRecordProps(h, oid, WORD(props.size()), props.data());
    }

    // The UI4 property id of the current record (and advance with auto-increment).
    DWORD ReadU4(HANDLE h, CEPROPID id, CEOID* oid = nullptr) {
        WORD n = 1;
        LPBYTE buf = nullptr;
        DWORD size = 0;
        CEOID got = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, &id, &buf, &size, heap);
        if (oid) *oid = got;
        // Stays as the result both when the read fails and when the record lacks the property.
        DWORD v = 0xFFFFFFFF;
        if (got && !(reinterpret_cast<CEPROPVAL*>(buf)->wFlags & CEDB_PROPNOTFOUND))
            v = reinterpret_cast<CEPROPVAL*>(buf)->val.ulVal;
        if (buf) HeapFree(heap, 0, buf);
        return v;
    }

    // The values of the UI4 property id in sort order, read from position 0 on.
    std::vector<DWORD> Column(HANDLE h, CEPROPID id) {
        std::vector<DWORD> out;
        for (DWORD i = 0;; i++) {
            // Seeks to each position anew, so it works with or without auto-increment; with 900
            // records the seek to 900 fails and ends the loop.
            if (!CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, i, 0, nullptr)) break;
            out.push_back(ReadU4(h, id));
        }
        return out;
    }

    DWORD Count(HANDLE h) {
        BY_HANDLE_DB_INFORMATION info = {};
        info.wVersion = 1;
        // Not 0, so a failed query can't pass for an empty database.
        if (!CeGetDBInformationByHandle(h, &info)) return 0xFFFFFFFF;
        return info.infDatabase.dwNumRecords;
    }
};

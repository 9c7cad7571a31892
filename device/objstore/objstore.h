// The handheld's property databases: typed records in sorted databases of one object-store
// volume per device. Declared under the platform's names, for what the program uses.
#pragma once
#include <windows.h>

typedef DWORD CEOID;
typedef DWORD CEPROPID;
typedef CEOID* PCEOID;

// Volume identifier; the all-zero value is the system volume (the object store).
struct CEGUID {
    DWORD Data1, Data2, Data3, Data4;
};
typedef CEGUID* PCEGUID;
inline void CREATE_SYSTEMGUID(PCEGUID g) {
    g->Data1 = g->Data2 = g->Data3 = g->Data4 = 0;
}

// Property value types (the low word of a CEPROPID).
enum : WORD {
    CEVT_I2 = 2,
    CEVT_I4 = 3,
    CEVT_R8 = 5,
    CEVT_BOOL = 11,
    CEVT_UI2 = 18,
    CEVT_UI4 = 19,
    CEVT_LPWSTR = 31,
    CEVT_FILETIME = 64,
    CEVT_BLOB = 65,
};
#define TypeFromPropID(propid) LOWORD(propid)
#define PropIdFromPropID(propid) HIWORD(propid)

struct CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
};

union CEVALUNION {
    short iVal;
    USHORT uiVal;
    long lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
};

struct CEPROPVAL {
    CEPROPID propid;
    WORD wLenData; // unused
    WORD wFlags;   // CEDB_PROPNOTFOUND on read; CEDB_PROPDELETE on write
    CEVALUNION val;
};
typedef CEPROPVAL* PCEPROPVAL;

// Property flags.
#define CEDB_PROPNOTFOUND 0x0100
#define CEDB_PROPDELETE 0x0200

// Sort flags of one sort property.
#define CEDB_SORT_DESCENDING 0x00000001
#define CEDB_SORT_CASEINSENSITIVE 0x00000002
#define CEDB_SORT_UNKNOWNFIRST 0x00000004
#define CEDB_SORT_GENERICORDER 0x00000008
#define CEDB_SORT_IGNORENONSPACE 0x00000010
#define CEDB_SORT_IGNORESYMBOLS 0x00000020
#define CEDB_SORT_IGNOREKANATYPE 0x00000040
#define CEDB_SORT_IGNOREWIDTH 0x00000080
#define CEDB_SORT_STRINGSORT 0x00000100
#define CEDB_SORT_UNIQUE 0x00000200
#define CEDB_SORT_NONNULL 0x00000400

#define CEDB_MAXSORTPROP 16
#define CEDB_MAXSORTORDER 4
#define CEDB_MAXDBASENAMELEN 32

struct SORTORDERSPECEX {
    WORD wVersion; // 1
    WORD wNumProps;
    WORD wKeyFlags;
    WORD wReserved;
    CEPROPID rgPropID[CEDB_MAXSORTPROP];
    DWORD rgdwFlags[CEDB_MAXSORTPROP];
};

// Which fields of a CEDBASEINFOEX are valid.
#define CEDB_VALIDNAME 0x0001
#define CEDB_VALIDTYPE 0x0002
#define CEDB_VALIDSORTSPEC 0x0004
#define CEDB_VALIDMODTIME 0x0008
#define CEDB_VALIDDBFLAGS 0x0010

struct CEDBASEINFOEX {
    WORD wVersion; // 1
    WORD wNumSortOrder;
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    DWORD dwNumRecords;
    DWORD dwSize;
    FILETIME ftLastModified;
    SORTORDERSPECEX rgSortSpecs[CEDB_MAXSORTORDER];
};
typedef CEDBASEINFOEX* PCEDBASEINFOEX;

struct BY_HANDLE_DB_INFORMATION {
    WORD wVersion; // 1
    WORD wReserved;
    CEGUID guidVol;
    CEOID oidDbase;
    CEDBASEINFOEX infDatabase;
};
typedef BY_HANDLE_DB_INFORMATION* LPBY_HANDLE_DB_INFORMATION;

// Object kinds of CEOIDINFOEX.
#define OBJTYPE_INVALID 0
#define OBJTYPE_FILE 1
#define OBJTYPE_DIRECTORY 2
#define OBJTYPE_DATABASE 3
#define OBJTYPE_RECORD 4

struct CEOIDINFOEX {
    WORD wVersion; // 1
    WORD wObjType;
    union {
        CEDBASEINFOEX infDatabase;
        struct {
            CEOID oidParent;
        } infRecord;
    };
};

// Open flags.
#define CEDB_AUTOINCREMENT 0x00000001
#define CEDB_NOCOMPRESS 0x00010000

// Seek kinds.
#define CEDB_SEEK_CEOID 0x00000001
#define CEDB_SEEK_BEGINNING 0x00000002
#define CEDB_SEEK_END 0x00000004
#define CEDB_SEEK_CURRENT 0x00000008
#define CEDB_SEEK_VALUESMALLER 0x00000010
#define CEDB_SEEK_VALUEFIRSTEQUAL 0x00000020
#define CEDB_SEEK_VALUEGREATER 0x00000040
#define CEDB_SEEK_VALUENEXTEQUAL 0x00000080

// Read flags.
#define CEDB_ALLOWREALLOC 0x00000001

struct CENOTIFYREQUEST;

// The operations. Each sets the thread's last error on failure, as the platform does.
CEOID CeCreateDatabaseEx2(PCEGUID pGuid, CEDBASEINFOEX* pInfo);
HANDLE CeOpenDatabaseEx2(PCEGUID pGuid, PCEOID poid, LPWSTR lpszName, SORTORDERSPECEX* pSort,
                         DWORD dwFlags, CENOTIFYREQUEST* pRequest);
// dwValue carries a CEPROPVAL pointer for the value seeks, so it is pointer-sized here.
CEOID CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD_PTR dwValue, WORD wNumVals,
                       LPDWORD lpdwIndex);
CEOID CeReadRecordPropsEx(HANDLE hDbase, DWORD dwFlags, LPWORD lpcPropID, CEPROPID* rgPropID,
                          LPBYTE* lplpBuffer, LPDWORD lpcbBuffer, HANDLE hHeap);
CEOID CeWriteRecordProps(HANDLE hDbase, CEOID oidRecord, WORD cPropID, CEPROPVAL* rgPropVal);
BOOL CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord);
BOOL CeDeleteDatabaseEx(PCEGUID pGuid, CEOID oid);
BOOL CeSetDatabaseInfoEx2(PCEGUID pGuid, CEOID oidDbase, CEDBASEINFOEX* pNewInfo);
BOOL CeGetDBInformationByHandle(HANDLE hDbase, LPBY_HANDLE_DB_INFORMATION lpDBInfo);
HANDLE CeFindFirstDatabaseEx(PCEGUID pGuid, DWORD dwDbaseType);
CEOID CeFindNextDatabaseEx(HANDLE hEnum, PCEGUID pGuid);
BOOL CeOidGetInfoEx2(PCEGUID pGuid, CEOID oid, CEOIDINFOEX* oidInfo);

// Not a platform call: up to `count` reads of CeReadRecordPropsEx (without a heap, into a
// buffer of its own) from a handle opened with CEDB_AUTOINCREMENT, for a scan in sort order.
// `each` gets every record's CEOID and asked-for values (CEDB_PROPNOTFOUND where missing),
// valid only during its call, which must not call the object store. Returns the number of records
// read: fewer than `count` at the end of the database, 0 there or on failure (GetLastError:
// ERROR_NO_MORE_ITEMS at the end).
using CeRecordRunProc = void (*)(void* context, CEOID oid, const CEPROPVAL* values, WORD count);
DWORD CeReadRecordRun(HANDLE hDbase, DWORD count, WORD cPropID, CEPROPID* rgPropID,
                      CeRecordRunProc each, void* context);

// Closing a database or enumeration handle. Desktop CloseHandle does not know these handles,
// so the program closes them here.
BOOL CeCloseHandle(HANDLE h);

// Not of the platform: what a damaged volume reports (the engine's kinds).
#define OBJSTORE_DAMAGE_HEADER 1   // the file header does not check
#define OBJSTORE_DAMAGE_CHECKSUM 2 // an entry does not check, and valid entries follow it
#define OBJSTORE_DAMAGE_CONTENTS 3 // an entry checks but does not fit the volume

// Not of the platform: mounts the device's volume unless it is mounted. 0, or the error code;
// for a damaged volume ERROR_FILE_CORRUPT, with the damage's file offset and kind (either may
// be null). Every other operation then fails with ERROR_FILE_CORRUPT too, and nothing is
// written to the volume.
DWORD ObjStoreMount(ULONGLONG* damageOffset, DWORD* damageKind);

// Not of the platform: groups the changes this process makes, up to ObjStoreEndGroup, into
// one: other processes, a kill and a full disk see all of them or none. Meanwhile this
// process keeps the volume's write lock (other processes' writes wait). Groups nest; the
// outermost one writes.
BOOL ObjStoreBeginGroup();
// keep FALSE, or changes that cannot be written (ERROR_DISK_FULL...): every change of the
// group is undone, and FALSE with the last error set when keep was TRUE.
BOOL ObjStoreEndGroup(BOOL keep);

// Not of the platform: closes every handle and the volume, compacting it or writing its
// checkpoint when that pays (the program and the companion call it as they end, so that the
// next start opens the volume from the checkpoint); the next call opens the volume of the
// device folder anew (a test sets KINFOLIO_DEVICE, calls DeviceReset(), then this).
void ObjStoreUnmount();

// Test hook: rewrites the device's volume file now (as unmounting does when it pays); fails
// with ERROR_SHARING_VIOLATION while another process has the volume open.
BOOL ObjStoreCompact();
// Test hook: writes the volume's checkpoint now (as unmounting does when it pays); under Win32
// fails with ERROR_SHARING_VIOLATION while another process has the old checkpoint open.
BOOL ObjStoreCheckpoint();
// Test hook: whether the mounted volume was loaded from its checkpoint.
BOOL ObjStoreMountedFromCheckpoint();

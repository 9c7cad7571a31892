// Upgrades an older event list store: notes (kind 4) move to the note store, every other
// record is copied, as owner and list, into a new store that then takes the old one's name.
#include "store/eventlistupgrade.h"

#include "store/notes.h"
#include "store/records.h"
#include "store/storelayout.h"

#include <map>
#include <string>
#include <vector>

namespace {
const wchar_t kTempName[] = L"$KINFOLIO$TEMP$DB$X";
constexpr WORD kKindNote = 4;
constexpr CEPROPID kOldOwner = 0x13;    // CEVT_UI4
constexpr CEPROPID kOldKind = 0x10012;  // CEVT_UI2
constexpr CEPROPID kOldData = 0x20041;  // CEVT_BLOB
constexpr CEPROPID kListOwner = 0x13;   // CEVT_UI4
constexpr CEPROPID kListData = 0x10041; // CEVT_BLOB

struct OldRecord {
    CEOID owner = 0;
    WORD kind = 0;
    CEBLOB data = {};
};

OldRecord PickOut(const CEPROPVAL* values, WORD count) {
    OldRecord r;
    for (WORD i = 0; i < count; ++i) {
        const CEPROPVAL& v = values[i];
        if (v.wFlags & CEDB_PROPNOTFOUND) continue;
        if (v.propid == kOldOwner)
            r.owner = v.val.ulVal;
        else if (v.propid == kOldKind)
            r.kind = v.val.uiVal;
        else if (v.propid == kOldData)
            r.data = v.val.blob;
    }
    return r;
}

// The note text of a kind-4 record: its data up to the first terminator.
std::wstring NoteText(const CEBLOB& data) {
    std::wstring text;
    for (DWORD i = 0; i + 1 < data.dwCount; i += 2) {
        wchar_t c = wchar_t(data.lpb[i] | data.lpb[i + 1] << 8);
        if (!c) break;
        text.push_back(c);
    }
    return text;
}

void Progress(const FamilyProgress* p, int what, DWORD value) {
    if (!p) return;
    if (what == 0 && p->start) p->start(p->context, value);
    if (what == 1 && p->step) p->step(p->context, value);
    if (what == 2 && p->end) p->end(p->context);
}

// Takes back what a failed conversion wrote: its note pages and the temporary store.
void Undo(HANDLE* temp, CEOID tempOid, const std::vector<CEOID>& notes) {
    for (CEOID note : notes)
        CeDeleteRecord(g_stores[STORE_NOTE], note);
    if (*temp) CeCloseHandle(*temp);
    *temp = 0;
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    CeDeleteDatabaseEx(&volume, tempOid);
}
} // namespace

DWORD UpgradeEventListStore(const wchar_t* baseName, const FamilyProgress* progress) {
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    // A remainder of an interrupted upgrade.
    if (CEOID stale = FindStore(kTempName, kStoreTypes[STORE_EVENTLIST]))
        CeDeleteDatabaseEx(&volume, stale);

    CEOID tempOid = CreateStore(STORE_EVENTLIST, kTempName);
    if (!tempOid) return 1;
    HANDLE temp = OpenStore(&tempOid, nullptr, 0);
    if (temp == INVALID_HANDLE_VALUE) {
        DWORD r = FailureCode();
        CeDeleteDatabaseEx(&volume, tempOid);
        return r;
    }

    HANDLE old = g_stores[STORE_EVENTLIST];
    SeekToFirst(old);
    DWORD n = GetRecordCount(old);
    if (n == 0xFFFFFFFF) n = 0;
    Progress(progress, 0, n);
    std::vector<CEOID> notesWritten;
    std::map<CEOID, WORD> nextPage; // distinct page numbers if an owner had several notes
    for (DWORD i = 0; i < n; ++i) {
        Progress(progress, 1, i);
        WORD count = 0;
        LPBYTE buffer = nullptr;
        DWORD size = 0;
        // Every record must reach the new layout before the old store goes: a record that
        // cannot be read or written fails the upgrade and leaves the old store as it was.
        if (!CeReadRecordPropsEx(old, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size,
                                 g_recordHeap)) {
            Progress(progress, 2, 0);
            Undo(&temp, tempOid, notesWritten);
            return 1;
        }
        OldRecord rec = PickOut((const CEPROPVAL*)buffer, count);
        bool ok;
        if (rec.kind == kKindNote) {
            std::wstring text = NoteText(rec.data);
            WORD ownerKind = IndexOfRecord(g_stores[STORE_PERSON], rec.owner) != 0xFFFFFFFF ? 0 : 1;
            CEOID note =
                WriteNoteRecord(0, rec.owner, nextPage[rec.owner]++, ownerKind, text.c_str());
            ok = note != 0;
            if (ok) notesWritten.push_back(note);
        } else {
            CEPROPVAL v[2] = {};
            v[0].propid = kListOwner;
            v[0].val.ulVal = rec.owner;
            v[1].propid = kListData;
            v[1].val.blob = rec.data;
            ok = CeWriteRecordProps(temp, 0, 2, v) != 0;
        }
        if (buffer && g_recordHeap)
            HeapFree(g_recordHeap, 0, buffer);
        else if (buffer)
            LocalFree(buffer);
        // The old store must yield as many records as it counts.
        if (ok && i + 1 < n) ok = SeekToNext(old) != 0;
        if (!ok) {
            Progress(progress, 2, 0);
            Undo(&temp, tempOid, notesWritten);
            return 1;
        }
    }
    Progress(progress, 2, 0);
    CeCloseHandle(temp);
    temp = 0;

    // While the old store is there (another handle may hold it open), the next open converts
    // it again: what this one wrote goes, or its notes would be there twice.
    if (!DeleteStoreByHandle(&g_stores[STORE_EVENTLIST])) {
        Undo(&temp, tempOid, notesWritten);
        return 1;
    }
    // The old store is gone: the notes and the temporary store now hold its only copy.
    wchar_t name[CEDB_MAXDBASENAMELEN];
    MakeStoreName(baseName, g_storeLetters[STORE_EVENTLIST], name);
    if (!SetStoreName(tempOid, name)) return 1;
    HANDLE h = OpenStore(&tempOid, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) return 1;
    g_stores[STORE_EVENTLIST] = h;
    return 0;
}

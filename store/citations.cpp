// Citation records: the nine-property page write.
#include "store/citations.h"

#include "store/storestate.h"

CEOID WriteCitationRecord(CEOID citation, CEOID owner, WORD page, WORD ownerKind, CEOID source,
                          WORD quality, DWORD date1, DWORD date2, const wchar_t* text,
                          const wchar_t* detail) {
    CEPROPVAL v[9] = {};
    v[0].propid = kCitationOwner;
    v[0].val.ulVal = owner;
    v[1].propid = kCitationPage;
    v[1].val.uiVal = page;
    v[2].propid = kCitationOwnerKind;
    v[2].val.uiVal = ownerKind;
    v[3].propid = kCitationSource;
    v[3].val.ulVal = source;
    v[4].propid = kCitationQuality;
    v[4].val.uiVal = quality;
    v[5].propid = kCitationDate1;
    v[5].val.ulVal = date1;
    v[6].propid = kCitationDate2;
    v[6].val.ulVal = date2;
    v[7].propid = kCitationText;
    v[7].val.lpwstr = const_cast<LPWSTR>(text ? text : L"");
    v[8].propid = kCitationDetail;
    v[8].val.lpwstr = const_cast<LPWSTR>(detail ? detail : L"");
    return CeWriteRecordProps(g_stores[STORE_CITATION], citation, 9, v);
}

CEOID WriteEmptyCitation(CEOID owner, WORD page, WORD ownerKind) {
    return WriteCitationRecord(0, owner, page, ownerKind, static_cast<CEOID>(-1), 0, 0x80000000,
                               0x80000000, L"", L"");
}

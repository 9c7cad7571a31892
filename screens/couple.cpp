// The partner search and the forming of the current couple.
#include "screens/couple.h"

#include "store/eventlists.h"
#include "store/events.h"
#include "store/navigation.h"
#include "values/eventtypes.h"

// Derives a person's partner from recorded events and fills the two places of the current couple,
// husband in place 0 and wife in place 1. FormCouple picks the side from the sex code and leaves
// the search to FindPartner.
CEOID FindPartner(CEOID person, PartnerSide side) {
    EventList list;
    CEOID found = kNoPartner;
    if (ReadEventList(person, &list)) {
        for (DWORD k = 0; k < list.count && found == kNoPartner; ++k) {
            EventLinks e;
            if (!ReadEventLinksOf(list.entries[k], &e)) continue;
            if (IsCoupleEvent(e.type)) {
                // Not compared with the person, so a side that does not match the person's role
                // can return the person.
                found = side == PARTNER_WIFE ? e.first : e.principal;
            } else if (e.type == EVENT_BIRTH || e.type == EVENT_ADOPTION) {
                if (side == PARTNER_WIFE && e.first == person)
                    found = e.second;
                else if (side == PARTNER_HUSBAND && e.second == person)
                    found = e.first;
            }
        }
    }
    // Reached after a failed read too, because the loop ends through its condition instead of
    // returning.
    FreeEventList(&list);
    return found;
}

void FormCouple(CEOID person, WORD sex) {
    switch (sex) {
    case SEX_MALE:
        g_currentCouple[0] = person;
        g_currentCouple[1] = FindPartner(person, PARTNER_WIFE);
        break;
    case SEX_FEMALE:
        g_currentCouple[0] = FindPartner(person, PARTNER_HUSBAND);
        g_currentCouple[1] = person;
        break;
    // Any other code takes this branch, not just 2.
    default:
        g_currentCouple[0] = person;
        g_currentCouple[1] = kNoPartner;
        break;
    }
}

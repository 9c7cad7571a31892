// Couples are derived from events, not stored: the partner search and the forming of the
// current couple for a person, shared by the views and the person index.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// The side looked for: the husband of a woman, or the wife of a man.
enum PartnerSide : int { PARTNER_HUSBAND = 0, PARTNER_WIFE = 1 };

// The first partner the person's event list names: for a couple event its husband
// (property 0) or wife (property 1); for a Birth or Adoption naming the person as father
// (looking for a wife) or as mother (looking for a husband) the other parent. Either may
// be -1 (a partner not recorded). -2 when no event gives one.
CEOID FindPartner(CEOID person, PartnerSide side);

// Forms the current couple (g_currentCouple) for the person by the sex code: 0 husband
// and his first wife; 1 wife and her first husband; 2 husband with no partner (-2).
void FormCouple(CEOID person, WORD sex);

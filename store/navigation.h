// The navigation state: process-wide values through which the screens hand over what they
// show; the record layer and the row painters read some of them. Each screen reads and sets
// the ones its behaviour names. One thread.
#pragma once
#include "device/objstore/objstore.h"

constexpr DWORD kNoPosition = 0xFFFFFFFF;
constexpr CEOID kNoPerson = 0xFFFFFFFF;  // -1
constexpr CEOID kNoPartner = 0xFFFFFFFE; // -2: the family view's missing partner

// The person the views show (a person CEOID, -1 none). Writing a Died event stores the
// event as this person's death event reference.
extern CEOID g_currentPerson;
extern DWORD g_currentIndexPosition; // person-store position of the person shown
extern WORD g_currentSex;            // sex code of the current person
extern CEOID g_currentCouple[2];     // husband and wife (-1 or -2 when missing)
extern DWORD g_currentEventPosition; // event-store position of the current event
extern CEOID g_currentEvent;
extern int g_viewTab;             // individual-view tab: 0 events, 1 attributes, 2 siblings
extern int g_coupleMode;          // the type chooser was opened for the couple
extern int g_childMode;           // the new-person dialog makes a child or a sibling
extern DWORD g_chosenPosition;    // result of the choosers and of find
extern int g_dataChanged;         // a screen changed person records: rebuild the list
extern DWORD g_excludedPosition;  // person-store position the chooser leaves out, -1 none
extern BYTE g_sexRestriction;     // sex code the chooser requires, 255 any
extern DWORD g_newPersonPosition; // store position of the person last created
extern bool g_showPlaces;         // event rows show places in column 2 (family view open)

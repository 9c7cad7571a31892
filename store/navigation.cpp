// Storage of the navigation state: process-wide, one thread.
#include "store/navigation.h"

// Gives the navigation values their starting state: no person, couple or event chosen, first tab,
// no position excluded and any sex accepted, until a screen sets them.
CEOID g_currentPerson = kNoPerson;
DWORD g_currentIndexPosition = 0;
WORD g_currentSex = 0;
CEOID g_currentCouple[2] = {kNoPerson, kNoPerson};
DWORD g_currentEventPosition = 0;
CEOID g_currentEvent = kNoPerson;
int g_viewTab = 0;
int g_coupleMode = 0;
int g_childMode = 0;
DWORD g_chosenPosition = 0;
int g_dataChanged = 0;
DWORD g_excludedPosition = kNoPosition;
BYTE g_sexRestriction = 255;
DWORD g_newPersonPosition = kNoPosition;
bool g_showPlaces = false;

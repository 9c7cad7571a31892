// The parts of the navigation state that the record layer reads. The screens set them;
// the rest of the navigation state lives with the screens.
#pragma once
#include "device/objstore/objstore.h"

// The person the views show (a person CEOID, -1 none). Writing a Died event stores the
// event as this person's death event reference.
extern CEOID g_currentPerson;

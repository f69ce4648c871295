// The first start of Sonaro for this user, recognised once: the answer is
// remembered in the option file the moment it is given.
#pragma once

// The same answer for the whole process; true in one process per user.
bool IsFirstRun();

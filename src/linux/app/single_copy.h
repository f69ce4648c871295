// One copy per user session: a lock file in $XDG_RUNTIME_DIR and, where the
// session has a bus, a well-known name on it, both held for the whole run.
#pragma once

// True when this process is the only copy; the claim lasts until it ends.
// Needs a QCoreApplication. `service` is exported under the bus name before
// the name is taken, so a caller that finds the name finds the object too.
class QObject;
bool ClaimSingleCopy(QObject* service);

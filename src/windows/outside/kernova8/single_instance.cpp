// The single-copy mark: a named mutex in the session's local namespace, so
// each logged-on user (and each remote session) may run one copy.
#include "single_instance.h"

#include "krn_execore.h"

#include <strsafe.h>

namespace krn {

UniqueHandle CreateSingleCopyMark(const wchar_t* internalName, int* otherCopy)
{
    wchar_t name[MAX_PATH];
    StringCchPrintfW(name, ARRAYSIZE(name), L"Local\\Orvane.%ls.SingleCopy", internalName);
    // Only the mutex's existence matters; nobody waits on it, so no one owns it.
    UniqueHandle mark(CreateMutexW(nullptr, FALSE, name));
    const DWORD error = GetLastError();
    // A copy started with other rights (say elevated) leaves a mutex we may
    // not open: that is another copy too.
    *otherCopy = (mark && error == ERROR_ALREADY_EXISTS) || (!mark && error == ERROR_ACCESS_DENIED);
    return mark;
}

} // namespace krn

// Decided once in Init: the program asks right after it, before showing anything.
int KRN_EXECORE::IsSecondCopyRunning() const { return m_secondCopy; }

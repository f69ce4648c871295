// The first-run test: a marker value in the option store, written the moment
// the first run is recognised, so that only one start ever sees it.
#include "krn_execore.h"
#include "option_store.h"

namespace {

// Not an option name: nothing in the program reads or writes it.
constexpr wchar_t kFirstRunMarker[] = L"FirstRunDone";

} // namespace

int KRN_EXECORE::IsFirstRun()
{
    // Before a valid Init there is no store to remember the answer in.
    if (m_storeKey[0] == L'\0')
        return 0;
    if (m_firstRun < 0) {
        DWORD seen = 0;
        m_firstRun = krn::ReadStoreDword(m_storeKey, kFirstRunMarker, &seen) && seen != 0 ? 0 : 1;
        if (m_firstRun)
            krn::WriteStoreDword(m_storeKey, kFirstRunMarker, 1);
    }
    return m_firstRun;
}

#include "linux/app/first_run.h"

#include "core/settings/options.h"
#include "linux/settings/option_file.h"

namespace {

// Not an option: nothing but this file reads or writes it.
constexpr wchar_t kFirstRunMarker[] = L"FirstRunDone";

} // namespace

bool IsFirstRun()
{
    static const bool first = [] {
        if (ReadOptionDWORD(kFirstRunMarker, 0) != 0)
            return false;
        WriteOptionDWORD(kFirstRunMarker, 1);
        return true;
    }();
    return first;
}

#include "linux/input/x11_display.h"

#include <mutex>

UniqueDisplay OpenInputDisplay()
{
    static std::once_flag threadsReady;
    std::call_once(threadsReady, [] { XInitThreads(); });
    return UniqueDisplay(XOpenDisplay(nullptr));
}

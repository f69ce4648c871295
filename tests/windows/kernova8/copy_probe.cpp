// A second process for the single-copy test: initialises a core under the
// test's name and exits with its answer (1 another copy runs, 0 none).
#include "test_core.h"

int main()
{
    KRN_EXECORE core;
    coretest::InitCore(core);
    return core.IsSecondCopyRunning() ? 1 : 0;
}

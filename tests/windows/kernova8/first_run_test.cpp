// The first start for a user is recognised once, and only once.
#include "core_fixture.h"

using coretest::CoreTest;

TEST_F(CoreTest, FirstRunIsSeenByOneStartOnly)
{
    EXPECT_NE(core.IsFirstRun(), 0);
    EXPECT_NE(core.IsFirstRun(), 0) << "the answer holds for the whole process";

    KRN_EXECORE nextStart;
    coretest::InitCore(nextStart);
    EXPECT_EQ(nextStart.IsFirstRun(), 0);
    EXPECT_NE(core.IsFirstRun(), 0);
}

TEST_F(CoreTest, StoredOptionsDoNotHideAFirstRun)
{
    core.SetOptionBOOL(L"IsTrue", 1);
    KRN_EXECORE later;
    coretest::InitCore(later);
    EXPECT_NE(later.IsFirstRun(), 0);
}

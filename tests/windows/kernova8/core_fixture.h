// An initialised core over an empty store, for the tests of Kernova8.dll.
#pragma once

#include <gtest/gtest.h>

#include "test_core.h"

namespace coretest {

// An initialised core over an empty store, emptied again afterwards.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStore();
        InitCore(core);
    }
    void TearDown() override { ClearStore(); }

    KRN_EXECORE core;
};

} // namespace coretest

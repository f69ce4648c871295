// The option store's key path: built whole, or not at all.
#include "windows/outside/store_key.h"

#include <gtest/gtest.h>

#include <cwchar>

TEST(StoreKeyPath, BuildsWholePathOrNothing)
{
    struct Case {
        const wchar_t* name;
        size_t capacity;
        bool ok;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"Sonaro", 160, true, L"Software\\Orvane\\Sonaro"},
        {L"Sonaro", 23, true, L"Software\\Orvane\\Sonaro"},  // exactly fits with its terminator
        {L"Sonaro", 22, false, L""},                         // one short: no cut path
        {L"", 160, false, L""},                              // would be the maker's key
        {nullptr, 160, false, L""},
    };
    for (const Case& c : cases) {
        wchar_t out[160];
        std::wmemset(out, L'x', 160);
        EXPECT_EQ(BuildStoreKeyPath(out, c.capacity, c.name), c.ok) << c.capacity;
        EXPECT_STREQ(out, c.path) << c.capacity;
    }
}

// The hook thread's store watch: it wakes for changes below the maker's key,
// and before that key exists only for a key made directly below Software, never
// for the writes other programs make there all the time. A registry write
// signals a watch before the call returns, so each check looks at once.
#include "windows/input/store_watch.h"

#include <gtest/gtest.h>

#include "windows/handles/handle_owners.h"

namespace {

constexpr wchar_t kMakerKey[] = L"Software\\Orvane";
constexpr wchar_t kAppKey[] = L"Software\\Orvane\\Sonaro";
constexpr wchar_t kForeignKey[] = L"Software\\SonaroTestOtherVendor\\Tool";

bool Signalled(const StoreWatch& watch)
{
    return WaitForSingleObject(watch.Event(), 0) == WAIT_OBJECT_0;
}

void SetValue(const wchar_t* path, DWORD value)
{
    UniqueKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.get(), L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
}

TEST(StoreWatch, WakesForTheMakersKeyOnly)
{
    SetValue(kForeignKey, 0);
    RegDeleteTreeW(HKEY_CURRENT_USER, kMakerKey);
    StoreWatch watch;

    SCOPED_TRACE("before the maker's key exists");
    ASSERT_TRUE(watch.Arm());
    SetValue(kForeignKey, 1);
    EXPECT_FALSE(Signalled(watch)) << "woke for another program's write";
    SetValue(kAppKey, 1);
    EXPECT_TRUE(Signalled(watch)) << "missed the maker's key being made";

    SCOPED_TRACE("with the maker's key");
    ASSERT_TRUE(watch.Arm());
    SetValue(kForeignKey, 2);
    EXPECT_FALSE(Signalled(watch)) << "woke for another program's write";
    SetValue(kAppKey, 2);
    EXPECT_TRUE(Signalled(watch)) << "missed an option change";
    ASSERT_TRUE(watch.Arm());
    RegDeleteTreeW(HKEY_CURRENT_USER, kMakerKey);
    EXPECT_TRUE(Signalled(watch)) << "missed the store being deleted";

    ASSERT_TRUE(watch.Arm());
    SetValue(kForeignKey, 3);
    EXPECT_FALSE(Signalled(watch)) << "woke for another program's write after the store was deleted";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\SonaroTestOtherVendor");
}

} // namespace

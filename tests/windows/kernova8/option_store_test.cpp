// The option store: REG_DWORD values under the application's key, read with
// the reader's default for anything else, safe beside a writer.
#include "core_fixture.h"

#include <atomic>
#include <thread>
#include <vector>

using coretest::CoreTest;

namespace {

// Writes a raw value of any type and size straight into the store's key, past the core, so tests
// can plant values the core itself never writes. ASSERT_EQ here only returns from this helper, so
// the calling test goes on after a failed key creation.
void PutValue(const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, coretest::StoreKey().path, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace

TEST_F(CoreTest, WrittenOptionsAreStoredAtOnceAsDwordsAndReadBack)
{
    // The values 2 and -1 show that SetOptionBOOL keeps any int, not just 0 and 1. -1 is stored
    // and read back as the DWORD 0xFFFFFFFF.
    for (int value : {1, 0, 2, -1}) {
        EXPECT_NE(core.SetOptionBOOL(L"TriggerArrowKeys", value), 0);
        EXPECT_EQ(core.GetOptionBOOL(L"TriggerArrowKeys", 99), value);
        EXPECT_EQ(core.GetOptionDWORD(L"TriggerArrowKeys", 99), static_cast<DWORD>(value));

        // Stored in the registry itself, where another process (or the next
        // start) finds it.
        DWORD type = 0;
        DWORD stored = 0;
        DWORD size = sizeof(stored);
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, coretest::StoreKey().path, L"TriggerArrowKeys", RRF_RT_ANY, &type,
                               &stored, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(stored, static_cast<DWORD>(value));
    }
    KRN_EXECORE nextStart;
    coretest::InitCore(nextStart);
    // The fresh core can only get -1, the loop's last value, from the registry, since it shares no
    // memory with the first core.
    EXPECT_EQ(nextStart.GetOptionBOOL(L"TriggerArrowKeys", 99), -1);
}

TEST_F(CoreTest, AnythingButAFourByteDwordGivesTheReadersDefault)
{
    const DWORD four = 1;
    const unsigned long long eight = 1;
    const BYTE two[2] = {1, 0};
    const wchar_t text[] = L"1";
    struct Case {
        const wchar_t* what;
        DWORD type;
        const void* data;
        DWORD size; // 0 with null data: the value is not stored at all
    };
    // Every case must give the reader's default, because only a REG_DWORD of exactly four bytes
    // counts as a stored option.
    const Case cases[] = {
        {L"absent", REG_NONE, nullptr, 0},
        {L"REG_SZ", REG_SZ, text, sizeof(text)},
        {L"REG_EXPAND_SZ", REG_EXPAND_SZ, text, sizeof(text)},
        {L"REG_QWORD", REG_QWORD, &eight, sizeof(eight)},
        {L"REG_BINARY of 2 bytes", REG_BINARY, two, sizeof(two)},
        {L"REG_BINARY of 4 bytes", REG_BINARY, &four, sizeof(four)},
        {L"REG_BINARY of 8 bytes", REG_BINARY, &eight, sizeof(eight)},
        {L"REG_DWORD of 2 bytes", REG_DWORD, two, sizeof(two)},
        {L"REG_DWORD of 8 bytes", REG_DWORD, &eight, sizeof(eight)},
        {L"REG_DWORD of 0 bytes", REG_DWORD, &four, 0},
        {L"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN, &four, sizeof(four)},
    };
    for (const Case& c : cases) {
        // Emptying the store before each case stops the previous case's value from answering this
        // one.
        coretest::ClearStore();
        // The absent case has null data, so nothing is written and the lookup finds no value at
        // all.
        if (c.data)
            PutValue(L"ChangeStep", c.type, c.data, c.size);
        EXPECT_EQ(core.GetOptionDWORD(L"ChangeStep", 5), 5ul) << c.what;
        EXPECT_EQ(core.GetOptionBOOL(L"ChangeStep", 7), 7) << c.what;
    }
    // A correct four-byte REG_DWORD under the same name must read back, so the defaults above came
    // from type and size, not from a broken key.
    PutValue(L"ChangeStep", REG_DWORD, &four, sizeof(four));
    EXPECT_EQ(core.GetOptionDWORD(L"ChangeStep", 5), 1ul) << "a proper DWORD beside the table";
}

TEST_F(CoreTest, NamesCompareWithoutLetterCase)
{
    core.SetOptionBOOL(L"TriggerMouseWheel", 0);
    // Writing under one letter case and reading under another must reach the same value.
    EXPECT_EQ(core.GetOptionBOOL(L"TriggerMousewheel", 1), 0);
    EXPECT_EQ(core.GetOptionBOOL(L"TRIGGERMOUSEWHEEL", 1), 0);
    core.SetOptionBOOL(L"triggermousewheel", 1);
    EXPECT_EQ(core.GetOptionBOOL(L"TriggerMouseWheel", 0), 1);
}

TEST_F(CoreTest, NullNamesAreNeitherReadNorWritten)
{
    EXPECT_EQ(core.SetOptionBOOL(nullptr, 1), 0);
    EXPECT_EQ(core.GetOptionBOOL(nullptr, 3), 3);
    EXPECT_EQ(core.GetOptionDWORD(nullptr, 4), 4ul);
}

// The hook thread and the main thread read while the main thread writes:
// every read gives a written value or the default, never anything torn.
TEST_F(CoreTest, ReadsOnTwoThreadsBesideWritesSeeWrittenValuesOrTheDefault)
{
    constexpr DWORD kDefault = 5;
    constexpr int kFirst = 11;
    constexpr int kSecond = 22;
    // The default is acceptable because the writer keeps deleting the value or the whole key
    // between writes.
    const auto acceptable = [](DWORD v) { return v == kDefault || v == kFirst || v == kSecond; };
    std::atomic<bool> writing{true};
    std::atomic<int> wrong{0};
    std::atomic<int> reads{0};

    const auto reader = [&](const wchar_t* name) {
        // The do-while makes each reader read at least once even if the writer has already
        // finished, so reads reaches at least 2.
        do {
            // GetOptionBOOL returns an int; the cast lets one check cover both getters, since 5,
            // 11 and 22 are the same as int or DWORD.
            if (!acceptable(core.GetOptionDWORD(name, kDefault)) ||
                !acceptable(static_cast<DWORD>(core.GetOptionBOOL(name, kDefault))))
                ++wrong;
            ++reads;
        } while (writing);
    };
    std::thread hookThread(reader, L"ChangeStep");
    std::thread mainReader(reader, L"changestep");
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            core.SetOptionBOOL(L"ChangeStep", kFirst);
            core.SetOptionBOOL(L"CHANGESTEP", kSecond);
            // Now and then the value, or the whole key, goes away under the readers.
            if (i % 10 == 0)
                coretest::ClearStore();
            else
                RegDeleteKeyValueW(HKEY_CURRENT_USER, coretest::StoreKey().path, L"ChangeStep");
        }
        // Cleared only after the last round, so readers loop for the writer's whole run and then
        // finish their current pass.
        writing = false;
    });
    writer.join();
    hookThread.join();
    mainReader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(reads, 2);
}

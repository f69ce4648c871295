// The identity Init receives and the version text built from it.
#include "core_fixture.h"

#include <string>

using coretest::CoreTest;

TEST_F(CoreTest, HandsBackTheIdentityItWasGiven)
{
    EXPECT_EQ(core.GetInstance(), GetModuleHandleW(nullptr));
    EXPECT_STREQ(core.GetApplicationFullName(), L"Orvane Sonaro Core Test");
    EXPECT_STREQ(core.GetApplicationName(), L"Sonaro");
    EXPECT_STREQ(core.GetApplicationInternal(), L"SonaroCoreTest");
    EXPECT_STREQ(core.GetFullVersionString(), L"Version 2.0 (build 1066, Mar 11 2008 14:07:11)");
}

TEST(CoreIdentity, NamesAreCutToTheirBuffersAndNullBecomesEmpty)
{
    const std::wstring longName(300, L'n');
    // A surrogate pair that would be split by the cut is dropped whole.
    const std::wstring splitPair = std::wstring(62, L'a') + L"\xD83D\xDD0A" + L"zz";
    KRN_EXECORE core;
    core.Init(nullptr, nullptr, 0, longName.c_str(), splitPair.c_str(), nullptr, nullptr, 0);
    EXPECT_EQ(std::wstring(core.GetApplicationFullName()), longName.substr(0, 127));
    EXPECT_EQ(std::wstring(core.GetApplicationName()), std::wstring(62, L'a'));
    EXPECT_STREQ(core.GetApplicationInternal(), L"");
    EXPECT_EQ(core.GetInstance(), nullptr);
    // Without an internal name there is no store: reads give their default,
    // writes go nowhere (least of all into HKEY_CURRENT_USER itself).
    EXPECT_EQ(core.SetOptionBOOL(L"KernovaStrayOption", 1), 0);
    EXPECT_EQ(core.GetOptionBOOL(L"KernovaStrayOption", 5), 5);
    DWORD stray = 0;
    DWORD size = sizeof(stray);
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, nullptr, L"KernovaStrayOption", RRF_RT_ANY, nullptr, &stray, &size),
              ERROR_SUCCESS);

    // A cut internal name could be another program's: no store under it either.
    const std::wstring longInternal = L"SonaroCoreTest" + std::wstring(100, L'x');
    core.Init(nullptr, nullptr, 0, nullptr, nullptr, longInternal.c_str(), nullptr, 0);
    EXPECT_EQ(std::wstring(core.GetApplicationInternal()), longInternal.substr(0, 63));
    EXPECT_STREQ(core.GetApplicationFullName(), L"");
    EXPECT_EQ(core.SetOptionBOOL(L"KernovaStrayOption", 1), 0);
    EXPECT_EQ(core.IsFirstRun(), 0);
}

TEST(CoreIdentity, VersionTextFollowsTheBuildInformationGiven)
{
    struct Case {
        bool setBuildInfo;
        unsigned build;
        const char* date;
        const char* time;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {true, 1066, "Mar 11 2008", "14:07:11", L"Version 2.0 (build 1066, Mar 11 2008 14:07:11)"},
        {false, 0, nullptr, nullptr, L"Version 2.0"},
        {true, 1066, nullptr, nullptr, L"Version 2.0 (build 1066)"},
        {true, 7, "Dec  1 2026", nullptr, L"Version 2.0 (build 7, Dec  1 2026)"},
        {true, 7, "M\xE4r 11 2008", "14:07:11", L"Version 2.0 (build 7, M?r 11 2008 14:07:11)"},
    };
    for (const Case& c : cases) {
        KRN_EXECORE core;
        core.Init(nullptr, L"", 0, L"Full", L"Name", nullptr, L"2.0", 2001);
        if (c.setBuildInfo)
            core.SetBuildInfo(c.build, 1, c.date, c.time);
        EXPECT_STREQ(core.GetFullVersionString(), c.expected);
    }
}

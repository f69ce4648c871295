// The crash handler: a text report and a minidump in the user's local
// application data folder, one message to the user, and no second crash on a
// damaged exception record.
#include "core_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kDeadline = std::chrono::seconds(30);

// Dismisses the message boxes the handler shows anywhere in this process, as
// a user pressing OK would, and remembers their titles and texts and whether
// they ran on `crashedThread`: a box there would run a modal loop on the
// crashed thread.
class MessageBoxCloser {
public:
    explicit MessageBoxCloser(DWORD crashedThread) : m_crashedThread(crashedThread), m_thread([this] { Run(); }) {}
    ~MessageBoxCloser() { Stop(); }
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

    struct Seen {
        std::wstring title;
        std::wstring text;
        bool onCrashedThread;
    };
    // Call after the handler has returned: the boxes it showed.
    std::vector<Seen> Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }

private:
    static BOOL CALLBACK FindVisible(HWND window, LPARAM found)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) || lstrcmpW(className, L"#32770") != 0)
            return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    void Run()
    {
        while (!m_stop) {
            HWND box = nullptr;
            EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&box));
            if (box) {
                Seen seen;
                seen.onCrashedThread = GetWindowThreadProcessId(box, nullptr) == m_crashedThread;
                wchar_t text[1024] = L"";
                GetWindowTextW(box, text, 1024);
                seen.title = text;
                text[0] = L'\0';
                GetDlgItemTextW(box, 0xFFFF, text, 1024); // the message box's text control
                seen.text = text;
                m_seen.push_back(seen);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                const auto until = std::chrono::steady_clock::now() + kDeadline;
                while (IsWindow(box) && IsWindowVisible(box) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    DWORD m_crashedThread;
    std::atomic<bool> m_stop{false};
    std::vector<Seen> m_seen;
    std::thread m_thread;
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesWithExtension(const fs::path& folder, const wchar_t* extension)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == extension)
            files.push_back(entry.path());
    return files;
}

// The core under test for the vectored handler below, and whether the handler
// is to take the next access violation.
KRN_EXECORE* g_crashingCore = nullptr;
std::atomic<bool> g_armed{false};
long g_handlerResult = 0;

// Hands one raised access violation to the crash handler while its record is
// live, as the program's guard does, then lets the test go on.
LONG CALLBACK PassToCrashHandler(EXCEPTION_POINTERS* info)
{
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || !g_armed.exchange(false))
        return EXCEPTION_CONTINUE_SEARCH;
    g_handlerResult = g_crashingCore->UnhandledException(info);
    return EXCEPTION_CONTINUE_EXECUTION;
}

// Points %LOCALAPPDATA% at a folder of the test's own for each test.
class CrashReportTest : public coretest::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_localAppData = fs::path(temp) / (L"kernova8-crash-" + std::to_wstring(GetCurrentProcessId()));
        fs::remove_all(m_localAppData);
        fs::create_directories(m_localAppData);
        wchar_t previous[MAX_PATH];
        const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", previous, MAX_PATH);
        m_previous = length > 0 && length < MAX_PATH ? previous : L"";
        SetEnvironmentVariableW(L"LOCALAPPDATA", m_localAppData.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"LOCALAPPDATA", m_previous.empty() ? nullptr : m_previous.c_str());
        std::error_code error;
        fs::remove_all(m_localAppData, error);
        CoreTest::TearDown();
    }

    fs::path ReportFolder() const { return m_localAppData / L"Orvane" / coretest::kInternalName; }

    fs::path m_localAppData;
    std::wstring m_previous;
};

} // namespace

namespace {

// A message to the user that says where the report went, under the full name,
// shown from a thread other than the crashed one.
void ExpectOneMessagePointingAt(const std::vector<MessageBoxCloser::Seen>& seen, const fs::path& folder)
{
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].onCrashedThread) << "the message runs a modal loop on the crashed thread";
    EXPECT_EQ(seen[0].title, coretest::kFullName);
    EXPECT_NE(seen[0].text.find(L"Sonaro stopped because of an error."), std::wstring::npos);
    EXPECT_NE(seen[0].text.find(folder.wstring()), std::wstring::npos);
}

} // namespace

TEST_F(CrashReportTest, RaisedExceptionLeavesTextAndMinidumpAndOneMessage)
{
    g_crashingCore = &core;
    g_handlerResult = 0;
    PVOID handler = AddVectoredExceptionHandler(1, PassToCrashHandler);
    ASSERT_NE(handler, nullptr);
    MessageBoxCloser closer(GetCurrentThreadId());
    const ULONG_PTR writeAt[] = {1, 0x1234};
    g_armed = true;
    RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 2, writeAt);
    RemoveVectoredExceptionHandler(handler);
    ExpectOneMessagePointingAt(closer.Stop(), ReportFolder());
    EXPECT_EQ(g_handlerResult, EXCEPTION_EXECUTE_HANDLER);

    const auto texts = FilesWithExtension(ReportFolder(), L".txt");
    const auto dumps = FilesWithExtension(ReportFolder(), L".dmp");
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(texts[0].stem(), dumps[0].stem());

    const std::string report = ReadFile(texts[0]);
    for (const char* line : {"Orvane Sonaro Core Test stopped because of an error.", "Time:             ",
                             "Version:          Version 2.0 (build 1066, Mar 11 2008 14:07:11)",
                             "Exception code:   0xC0000005", "Module:           ",
                             "Access violation: writing address 0x0000000000001234", "Parameters:       0x1 0x1234",
                             ".dmp\r\n"})
        EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
    EXPECT_EQ(ReadFile(dumps[0]).substr(0, 4), "MDMP");
}

TEST_F(CrashReportTest, DamagedOrMissingRecordsStillGiveAReportAndNoSecondCrash)
{
    void* freed = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    VirtualFree(freed, 0, MEM_RELEASE);
    const auto bad = [](ULONG_PTR address) { return reinterpret_cast<void*>(address); };

    EXCEPTION_RECORD overlong = {};
    overlong.ExceptionCode = 0xE0424243;
    overlong.ExceptionAddress = bad(0x10);
    overlong.ExceptionRecord = static_cast<EXCEPTION_RECORD*>(bad(0x10)); // a chain into nowhere
    overlong.NumberParameters = 1000;
    EXCEPTION_POINTERS unreadableParts = {static_cast<EXCEPTION_RECORD*>(bad(0x10)), static_cast<CONTEXT*>(freed)};
    EXCEPTION_POINTERS noContext = {&overlong, static_cast<CONTEXT*>(bad(0x10))};

    struct Case {
        const char* what;
        EXCEPTION_POINTERS* info;
        const char* expected;
    };
    const Case cases[] = {
        {"null", nullptr, "Exception record: not readable"},
        {"pointers at a low address", static_cast<EXCEPTION_POINTERS*>(bad(0x10)), "Exception record: not readable"},
        {"pointers in freed memory", static_cast<EXCEPTION_POINTERS*>(freed), "Exception record: not readable"},
        {"record and context unreadable", &unreadableParts, "Exception record: not readable"},
        {"too many parameters, no context", &noContext, "Exception code:   0xE0424243"},
    };
    std::vector<fs::path> reported;
    for (const Case& c : cases) {
        MessageBoxCloser closer(GetCurrentThreadId());
        EXPECT_EQ(core.UnhandledException(c.info), EXCEPTION_EXECUTE_HANDLER) << c.what;
        ExpectOneMessagePointingAt(closer.Stop(), ReportFolder());

        // Each failure gets a report of its own, even within one second.
        const auto texts = FilesWithExtension(ReportFolder(), L".txt");
        ASSERT_EQ(texts.size(), reported.size() + 1) << c.what;
        for (const fs::path& text : texts) {
            if (std::find(reported.begin(), reported.end(), text) != reported.end())
                continue;
            const std::string report = ReadFile(text);
            EXPECT_NE(report.find(c.expected), std::string::npos) << c.what << ":\n" << report;
            reported.push_back(text);
        }
    }
    const std::string last = ReadFile(reported.back());
    EXPECT_NE(last.find("Module:           none"), std::string::npos) << last;
    EXPECT_NE(last.find("Parameters:       0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0\r\n"),
              std::string::npos)
        << "cut to the record's fifteen slots:\n" << last;
}

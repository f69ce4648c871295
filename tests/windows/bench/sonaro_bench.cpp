// `make bench`: the figures measured from outside the real Sonaro.exe, each
// beside its baseline in the same run (tools/bench.sh prints the table).
//   sonaro_bench.exe RESULTS_FOLDER
// Runs in Wine's virtual desktop beside Sonaro.exe, its DLLs, the simulated
// output device, empty_hook.exe and idle_dialog.exe. Writes "name value"
// lines to RESULTS_FOLDER\results.txt. CPU time and private memory are read
// by tools/bench.sh from the processes' /proc entries when asked through a
// file "mark": Wine 8's GetProcessTimes and GetProcessMemoryInfo report zero
// for another process.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "bench_shared.h"
#include "support/simulated_device.h"
#include "windows/resources/resource_ids.h"
#include "windows/resources/ui_ids.h"

namespace {

constexpr DWORD kPatienceMs = 20000;
constexpr wchar_t kStoreKey[] = L"Software\\Orvane\\Sonaro";
constexpr int kStartRounds = 7;
constexpr int kNotches = 200;
constexpr int kTrailerSamples = 40;
constexpr int kAnnouncements = 1000;
constexpr int kAnnouncementsPerReading = 250;
constexpr DWORD kIdleMs = 60000;
constexpr DWORD kTickCountMs = 30000;
constexpr uint16_t kMiddleWord = 32767;

std::wstring g_out;
std::wstring g_folder;
FILE* g_results = nullptr;
double g_ticksPerMs = 0.0;

double NowMs()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart / g_ticksPerMs;
}

bool WaitFor(const std::function<bool()>& ready, DWORD timeoutMs = kPatienceMs)
{
    const DWORD start = GetTickCount();
    while (!ready()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

// Polls without giving up the processor: for the short latencies.
bool SpinFor(const std::function<bool()>& ready, double timeoutMs)
{
    const double start = NowMs();
    while (!ready()) {
        if (NowMs() - start > timeoutMs)
            return false;
        SwitchToThread();
    }
    return true;
}

void Result(const char* name, double value)
{
    std::fprintf(g_results, "%s %.4f\n", name, value);
    std::fflush(g_results);
}

void Note(const char* text)
{
    std::fprintf(g_results, "# %s\n", text);
    std::fflush(g_results);
}

void Samples(const char* name, std::vector<double> samples)
{
    if (samples.empty()) {
        Result((std::string(name) + "_count").c_str(), 0);
        return;
    }
    std::sort(samples.begin(), samples.end());
    Result((std::string(name) + "_median").c_str(), samples[samples.size() / 2]);
    Result((std::string(name) + "_p95").c_str(), samples[std::min(samples.size() - 1, samples.size() * 95 / 100)]);
    Result((std::string(name) + "_max").c_str(), samples.back());
    Result((std::string(name) + "_count").c_str(), static_cast<double>(samples.size()));
}

// Asks the script to read the processes' CPU time and memory, and waits.
void Mark(const char* name)
{
    const std::wstring temporary = g_out + L"\\mark.tmp";
    const std::wstring mark = g_out + L"\\mark";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, name, static_cast<DWORD>(std::strlen(name)), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(temporary.c_str(), mark.c_str(), MOVEFILE_REPLACE_EXISTING);
    WaitFor([&] { return GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES; });
}

void SetStoreDword(const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kStoreKey, name, REG_DWORD, &value, sizeof(value));
}

class Program {
public:
    explicit Program(const wchar_t* file) : m_file(file) {}
    ~Program() { End(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start()
    {
        std::wstring command = L"\"" + g_folder + m_file + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        return CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, g_folder.c_str(), &startup,
                              &m_info) != FALSE;
    }
    // Asks politely with the given command first; then ends it.
    void End(int command = 0, HWND window = nullptr)
    {
        if (!m_info.hProcess)
            return;
        if (window && command)
            PostMessageW(window, WM_COMMAND, command, 0);
        if (WaitForSingleObject(m_info.hProcess, window ? kPatienceMs : 0) == WAIT_TIMEOUT) {
            TerminateProcess(m_info.hProcess, 1);
            WaitForSingleObject(m_info.hProcess, kPatienceMs);
        }
        CloseHandle(m_info.hThread);
        CloseHandle(m_info.hProcess);
        m_info = {};
    }
    HANDLE Handle() const { return m_info.hProcess; }
    DWORD Id() const { return m_info.dwProcessId; }

    // Its top-level dialog that has (or, with 0, the first one that lacks)
    // the given control.
    HWND Dialog(int controlId = 0) const
    {
        for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
             window = FindWindowExW(nullptr, window, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != Id())
                continue;
            if (controlId ? GetDlgItem(window, controlId) != nullptr
                          : GetDlgItem(window, IDC_TRAILER_LABEL) == nullptr && !GetWindow(window, GW_OWNER))
                return window;
        }
        return nullptr;
    }

private:
    std::wstring m_file;
    PROCESS_INFORMATION m_info = {};
};

INPUT Key(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void Modifiers(bool up)
{
    INPUT keys[2] = {Key(up ? VK_MENU : VK_CONTROL, up), Key(up ? VK_CONTROL : VK_MENU, up)};
    for (INPUT& key : keys)
        SendInput(1, &key, sizeof(INPUT));
}

// One notch while Ctrl+Alt are held, timed from the SendInput call until
// arrived() holds; a negative sample when it never does.
double TimedNotch(int delta, const std::function<bool()>& arrived)
{
    Modifiers(false);
    INPUT wheel = {};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    wheel.mi.mouseData = static_cast<DWORD>(delta);
    const double start = NowMs();
    SendInput(1, &wheel, sizeof(INPUT));
    const bool came = SpinFor(arrived, 2000.0);
    const double took = NowMs() - start;
    Modifiers(true);
    return came ? took : -1.0;
}

// Timer ticks a second taken by every thread of the process over a quiet
// spell: a message hook from tick_counter.dll on each of its threads.
double TicksPerSecond(DWORD processId)
{
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(bench::TickCounter),
                                        bench::kTickCounterName);
    auto* counter = static_cast<bench::TickCounter*>(
        MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(bench::TickCounter)));
    HMODULE library = LoadLibraryW((g_folder + L"tick_counter.dll").c_str());
    auto* procedure = library ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library, bench::kTickCounterProc))) : nullptr;
    std::vector<HHOOK> hooks;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (counter && procedure && snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
            if (entry.th32OwnerProcessID == processId)
                // A thread without a message queue takes no hook, and has no timers.
                if (HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, procedure, library, entry.th32ThreadID))
                    hooks.push_back(hook);
    }
    if (snapshot != INVALID_HANDLE_VALUE)
        CloseHandle(snapshot);
    double perSecond = -1.0;
    Result("tick_spell_ms", kTickCountMs);
    if (!hooks.empty()) {
        // The hook reaches a thread with its next message: a spell to settle.
        Sleep(3000);
        const LONG before = counter->ticks;
        const double start = NowMs();
        Sleep(kTickCountMs);
        perSecond = (counter->ticks - before) * 1000.0 / (NowMs() - start);
    }
    for (HHOOK hook : hooks)
        UnhookWindowsHookEx(hook);
    if (library)
        FreeLibrary(library);
    if (counter)
        UnmapViewOfFile(counter);
    if (section)
        CloseHandle(section);
    return perSecond;
}

// What the trailer showed instead, for the first few announcements missed.
void NoteMissedAnnouncement(HWND trailer, const wchar_t* wanted)
{
    wchar_t text[128] = {};
    GetDlgItemTextW(trailer, IDC_TRAILER_LABEL, text, 128);
    char line[320];
    std::snprintf(line, sizeof(line), "announcement of %ls missed: the trailer %s and says \"%ls\"", wanted,
                  IsWindowVisible(trailer) ? "is visible" : "is hidden", text);
    Note(line);
}

void MeasureEmptyHook()
{
    HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(bench::HookCounter),
                                        bench::kHookCounterName);
    auto* counter = static_cast<bench::HookCounter*>(
        MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(bench::HookCounter)));
    Program hook(L"empty_hook.exe");
    if (!counter || !hook.Start() || !WaitFor([&] { return counter->hookInstalled != 0; })) {
        Note("the empty hook did not start");
        return;
    }
    std::vector<double> samples;
    for (int i = 0; i < kNotches; ++i) {
        const LONG before = counter->wheelEvents;
        const double took = TimedNotch((i & 1) ? -WHEEL_DELTA : WHEEL_DELTA, [&] { return counter->wheelEvents != before; });
        if (took >= 0)
            samples.push_back(took);
    }
    Samples("notch_empty_hook_ms", samples);
    hook.End();
    UnmapViewOfFile(counter);
    CloseHandle(section);
}

void MeasureStarts()
{
    std::vector<double> sonaroSamples, baselineSamples;
    for (int round = 0; round < kStartRounds; ++round) {
        {
            Program sonaro(L"Sonaro.exe");
            const double start = NowMs();
            if (sonaro.Start() && SpinFor([&] { return IsWindowVisible(sonaro.Dialog()) != FALSE; }, kPatienceMs))
                sonaroSamples.push_back(NowMs() - start);
            sonaro.End(kCmdExit, sonaro.Dialog());
        }
        {
            Program baseline(L"idle_dialog.exe");
            const double start = NowMs();
            if (baseline.Start() && SpinFor([&] { return IsWindowVisible(baseline.Dialog()) != FALSE; }, kPatienceMs))
                baselineSamples.push_back(NowMs() - start);
            baseline.End(IDCANCEL, baseline.Dialog());
        }
    }
    Samples("start_sonaro_ms", sonaroSamples);
    Samples("start_baseline_ms", baselineSamples);
}

void MeasureRunning(SimulatedDevice& device)
{
    Program sonaro(L"Sonaro.exe");
    Program baseline(L"idle_dialog.exe");
    if (!sonaro.Start() || !baseline.Start()) {
        Note("a program did not start");
        return;
    }
    HWND main = nullptr;
    if (!WaitFor([&] { return IsWindowVisible(main = sonaro.Dialog()) != FALSE; }) ||
        !WaitFor([&] { return !IsWindowVisible(main); })) {
        Note("Sonaro showed no splash");
        return;
    }
    HWND trailer = sonaro.Dialog(IDC_TRAILER_LABEL);
    // Settled: the hook thread and the icon have long been set up.
    Sleep(2000);
    Mark("memory-start");

    Mark("idle-start");
    const double idleStart = NowMs();
    Sleep(kIdleMs);
    Result("idle_ms", NowMs() - idleStart);
    Mark("idle-end");

    // Apart from the idle minute: the counting hooks cost time of their own.
    Result("idle_ticks_sonaro", TicksPerSecond(sonaro.Id()));
    Result("idle_ticks_baseline", TicksPerSecond(baseline.Id()));

    // The hook may come after the splash on a busy machine: notches until one lands.
    device.SetWords(kMiddleWord, kMiddleWord);
    for (int attempt = 0; attempt < 30 && device.Pair() == (kMiddleWord | (uint32_t(kMiddleWord) << 16)); ++attempt) {
        const uint32_t before = device.Pair();
        TimedNotch(WHEEL_DELTA, [&] { return device.Pair() != before; });
    }
    std::vector<double> notches;
    for (int i = 0; i < kNotches; ++i) {
        const uint32_t before = device.Pair();
        const double took = TimedNotch((i & 1) ? -WHEEL_DELTA : WHEEL_DELTA, [&] { return device.Pair() != before; });
        if (took >= 0)
            notches.push_back(took);
    }
    Samples("notch_sonaro_ms", notches);

    // Device change to the trailer window on the screen: a short display time,
    // so each change starts from a hidden window.
    SetStoreDword(L"ShowTrailerMS", 100);
    std::vector<double> shown;
    for (int i = 0; i < kTrailerSamples; ++i) {
        if (!WaitFor([&] { return !IsWindowVisible(trailer); }))
            break;
        const uint16_t word = (i & 1) ? 20000 : 40000;
        const double start = NowMs();
        device.SetWords(word, word);
        if (SpinFor([&] { return IsWindowVisible(trailer) != FALSE; }, 2000.0))
            shown.push_back(NowMs() - start);
    }
    Samples("trailer_ms", shown);

    // A notch sent to the trailer window on the screen, through Sonaro's own
    // step: no poll in between.
    std::vector<double> notchShown;
    for (int i = 0; i < kTrailerSamples; ++i) {
        if (!WaitFor([&] { return !IsWindowVisible(trailer); }))
            break;
        const double took =
            TimedNotch((i & 1) ? -WHEEL_DELTA : WHEEL_DELTA, [&] { return IsWindowVisible(trailer) != FALSE; });
        if (took >= 0)
            notchShown.push_back(took);
    }
    Samples("notch_trailer_ms", notchShown);
    SetStoreDword(L"ShowTrailerMS", 1000);

    // Announcements: each change waits until the trailer shows its level.
    int announced = 0;
    for (int i = 0; i < kAnnouncements; ++i) {
        const int percent = (i & 1) ? 41 : 40;
        const uint16_t word = static_cast<uint16_t>(percent * 65535 / 100 + 1);
        device.SetWords(word, word);
        wchar_t tail[8];
        std::swprintf(tail, 8, L"%d%%", percent);
        if (WaitFor(
                [&] {
                    wchar_t text[128] = {};
                    GetDlgItemTextW(trailer, IDC_TRAILER_LABEL, text, 128);
                    const std::wstring label(text);
                    return label.size() >= wcslen(tail) && label.compare(label.size() - wcslen(tail), wcslen(tail), tail) == 0;
                },
                2000))
            ++announced;
        else if (i - announced < 5)
            NoteMissedAnnouncement(trailer, tail);
        // The visible trailer refreshes its label on its own, often before
        // Sonaro's monitor has looked: the next change waits for the monitor's
        // poll, or a level back where the monitor last saw it goes unnoticed.
        Sleep(kMonitorPeriodMs + 20);
        // Readings along the way tell a leak (steady growth) from warming up.
        if ((i + 1) % kAnnouncementsPerReading == 0 && i + 1 < kAnnouncements)
            Mark(("memory-" + std::to_string(i + 1)).c_str());
    }
    Result("announcements", announced);
    // The last balloon and trailer window gone before the second reading.
    WaitFor([&] { return !IsWindowVisible(trailer); });
    Sleep(2000);
    Mark("memory-end");

    sonaro.End(kCmdExit, main);
    baseline.End(IDCANCEL, baseline.Dialog());
}

// Only the timer ticks at rest, for a build measured on its own.
void MeasureTicksOnly()
{
    Program sonaro(L"Sonaro.exe");
    Program baseline(L"idle_dialog.exe");
    HWND main = nullptr;
    if (!sonaro.Start() || !baseline.Start() || !WaitFor([&] { return IsWindowVisible(main = sonaro.Dialog()) != FALSE; }) ||
        !WaitFor([&] { return !IsWindowVisible(main); })) {
        Note("a program did not start");
        return;
    }
    Sleep(2000);
    Result("idle_ticks_sonaro", TicksPerSecond(sonaro.Id()));
    Result("idle_ticks_baseline", TicksPerSecond(baseline.Id()));
    sonaro.End(kCmdExit, main);
    baseline.End(IDCANCEL, baseline.Dialog());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    g_out = argv[1];
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    g_folder = self;
    g_folder.resize(g_folder.find_last_of(L'\\') + 1);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    g_ticksPerMs = frequency.QuadPart / 1000.0;

    const std::wstring resultsPath = g_out + L"\\results.txt.tmp";
    g_results = _wfopen(resultsPath.c_str(), L"w");
    if (!g_results)
        return 1;

    RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey);
    SetStoreDword(L"FirstRunDone", 1);
    SimulatedDevice device;
    if (!device.IsOpen())
        return 1;
    device.Reset(kMiddleWord | (uint32_t(kMiddleWord) << 16));

    if (argc > 2 && std::wcscmp(argv[2], L"ticks") == 0) {
        MeasureTicksOnly();
    } else {
        MeasureEmptyHook();
        MeasureStarts();
        MeasureRunning(device);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey);

    std::fclose(g_results);
    // Complete results appear at once, under their final name.
    MoveFileExW(resultsPath.c_str(), (g_out + L"\\results.txt").c_str(), MOVEFILE_REPLACE_EXISTING);
    return 0;
}

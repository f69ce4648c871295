// The soak (make soak): Sonaro.exe runs for a while (600 s unless the first
// argument says otherwise) under random Ctrl+Alt wheel notches and random
// level changes by another program, on the simulated output device. Prints
// the program's handles, GDI and USER objects and private memory at the start
// and the end, and fails when any of them grew or the program ended.
//   sonaro_soak.exe [SECONDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "sonaro_process.h"
#include "support/process_counts.h"
#include "support/simulated_device.h"
#include "windows/resources/ui_ids.h"

using namespace e2e;

namespace {

// Growth the soak lets pass: Wine's own caches settle during the first
// minutes, and the private memory is read in pages.
constexpr DWORD kHandleSlack = 2;
constexpr SIZE_T kPrivateSlackBytes = 1024 * 1024;
constexpr DWORD kWarmUpMs = 15000;

} // namespace

int main(int argc, char** argv)
{
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 600;
    SimulatedDevice device;
    if (!device.IsOpen()) {
        std::fprintf(stderr, "soak: the simulated output device cannot be opened\n");
        return 1;
    }
    device.Reset(32767 | (32767u << 16));
    ResetOptionStore();
    SonaroProcess sonaro;
    if (!sonaro.Start() || !WaitFor([&] { return sonaro.MainWindow() != nullptr; })) {
        std::fprintf(stderr, "soak: Sonaro did not start\n");
        return 1;
    }

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> action(0, 9);
    std::uniform_int_distribution<int> level(0, 65535);
    const WORD ctrlAlt[] = {VK_CONTROL, VK_MENU};
    const DWORD start = GetTickCount();
    ProcessCounts first;
    bool firstTaken = false;
    long notches = 0, changes = 0;
    while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
        const int what = action(random);
        if (what < 6) {
            TurnWheelWith(ctrlAlt, 2); // one notch up; the outside changes bring the level down again
            ++notches;
        } else if (what < 8) {
            const uint16_t word = static_cast<uint16_t>(level(random));
            device.SetWords(word, word);
            ++changes;
        }
        if (!firstTaken && GetTickCount() - start >= kWarmUpMs) {
            first = ReadProcessCounts(sonaro.Handle());
            PrintProcessCounts("start", first);
            firstTaken = true;
        }
        if (!sonaro.IsRunning()) {
            std::fprintf(stderr, "soak: Sonaro ended after %lu ms\n", GetTickCount() - start);
            return 1;
        }
        Sleep(50 + 10 * what); // a user's pace, varied
    }
    const ProcessCounts last = ReadProcessCounts(sonaro.Handle());
    if (!firstTaken)
        first = last;
    PrintProcessCounts("end", last);
    std::printf("%ld wheel notches and %ld outside changes in %ld s\n", notches, changes, seconds);
    PostMessageW(sonaro.MainWindow(), WM_COMMAND, kCmdExit, 0);
    const DWORD exitCode = sonaro.WaitForExit();
    const bool grew = last.handles > first.handles + kHandleSlack || last.gdiObjects > first.gdiObjects ||
                      last.userObjects > first.userObjects || last.privateBytes > first.privateBytes + kPrivateSlackBytes;
    if (grew)
        std::printf("soak: growth between start and end\n");
    if (exitCode != 0)
        std::printf("soak: exit code %lu\n", exitCode);
    return grew || exitCode != 0 ? 1 : 0;
}

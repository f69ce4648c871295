// Everything the handler calls is async-signal-safe (open, write, mkdir,
// execv, _exit), except glibc's backtrace, whose one unsafe step (loading
// the unwinder) is done at installation.
#include "linux/app/crash_guard.h"

#include "linux/app/app_identity.h"
#include "linux/app/command_line.h"
#include "linux/settings/user_folders.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGSYS, SIGTRAP};
constexpr int kMaxFrames = 64;
constexpr size_t kPathCapacity = 4096;
constexpr size_t kAltStackBytes = 64 * 1024;

// Filled before any fault, because the handler must not allocate; g_report holds the path of the
// report being written, later the notice's argument.
char g_folder[kPathCapacity];      // ".../Orvane/Sonaro"
char g_executable[kPathCapacity];
char g_report[kPathCapacity];
// Set on the handler's first entry, so a nested fault sees it.
volatile sig_atomic_t g_crashing = 0;
// The handler runs here: a fault caused by overflowing the stack leaves no room to run on that
// stack.
alignas(16) char g_altStack[kAltStackBytes];

// A text that grows in a fixed buffer; what does not fit is cut.
struct Line {
    char text[512];
    size_t length = 0;

    void Add(const char* part)
    {
        // Stops one short of the end so the terminating zero always fits; text that does not fit
        // is cut, never reported.
        while (*part && length + 1 < sizeof(text))
            text[length++] = *part++;
        text[length] = '\0';
    }
    void AddNumber(unsigned long long value, unsigned base = 10, int minDigits = 1)
    {
        char digits[32];
        int count = 0;
        // Digits come out least significant first and are reversed below; the do-while prints zero
        // as "0". Example: 255 in base 16 gives "ff", and 7 with minDigits 4 gives "0007".
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value && count < 32);
        while (count < minDigits && count < 32)
            digits[count++] = '0';
        char part[33];
        for (int i = 0; i < count; ++i)
            part[i] = digits[count - 1 - i];
        part[count] = '\0';
        Add(part);
    }
};

void WriteLine(int fd, const Line& line)
{
    size_t done = 0;
    // write may put fewer bytes than asked, so it is repeated from where it stopped; an error or a
    // zero write ends the attempt.
    while (done < line.length) {
        const ssize_t put = write(fd, line.text + done, line.length - done);
        if (put <= 0)
            return;
        done += static_cast<size_t>(put);
    }
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGABRT: return "SIGABRT (aborted)";
    case SIGSYS: return "SIGSYS (bad system call)";
    case SIGTRAP: return "SIGTRAP (trap)";
    default: return "unknown signal";
    }
}

// Days since 1970-01-01 as a civil date (the proleptic Gregorian calendar);
// localtime_r is not safe in a signal handler, so reports carry UTC.
void CivilDate(long long days, long long* year, unsigned* month, unsigned* day)
{
    // Example: days 0 gives dayOfEra 135080, yearOfEra 369, dayOfYear 306 and shiftedMonth 10, so
    // day 1 and month 1; because shiftedMonth 0 is month 3, a month of 1 or 2 adds one to the
    // year.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    *month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    *year = static_cast<long long>(yearOfEra) + era * 400 + (*month <= 2);
}

void AddTimestamp(Line* line, bool forFileName)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    long long year;
    unsigned month, day;
    CivilDate(now.tv_sec / 86400, &year, &month, &day);
    // Seconds into the UTC day; the whole days went to CivilDate above.
    const long long seconds = now.tv_sec % 86400;
    line->AddNumber(static_cast<unsigned long long>(year), 10, 4);
    if (!forFileName)
        line->Add("-");
    line->AddNumber(month, 10, 2);
    if (!forFileName)
        line->Add("-");
    line->AddNumber(day, 10, 2);
    // File names read YYYYMMDD-HHMMSS-mmm with no colons; the report reads YYYY-MM-DD HH:MM:SS.mmm
    // UTC.
    line->Add(forFileName ? "-" : " ");
    line->AddNumber(static_cast<unsigned long long>(seconds / 3600), 10, 2);
    if (!forFileName)
        line->Add(":");
    line->AddNumber(static_cast<unsigned long long>(seconds / 60 % 60), 10, 2);
    if (!forFileName)
        line->Add(":");
    line->AddNumber(static_cast<unsigned long long>(seconds % 60), 10, 2);
    line->Add(forFileName ? "-" : ".");
    line->AddNumber(static_cast<unsigned long long>(now.tv_nsec / 1000000), 10, 3);
    if (!forFileName)
        line->Add(" UTC");
}

// mkdir -p, on a copy of the path: ~/.local need not exist yet.
void MakeFolders(const char* path)
{
    char partial[kPathCapacity];
    size_t length = 0;
    // Each '/' after the first character ends a folder to create; mkdir's errors, such as a folder
    // that already exists, are ignored, and the last call makes the final folder.
    while (path[length] && length + 1 < sizeof partial) {
        partial[length] = path[length];
        if (path[length] == '/' && length > 0) {
            partial[length] = '\0';
            mkdir(partial, 0700);
            partial[length] = '/';
        }
        ++length;
    }
    partial[length] = '\0';
    mkdir(partial, 0700);
}

// Opens a new report; never replaces an older one.
int CreateReport()
{
    MakeFolders(g_folder);
    Line name;
    name.Add(g_folder);
    name.Add("/crash-");
    AddTimestamp(&name, true);
    name.Add("-");
    name.AddNumber(static_cast<unsigned long long>(getpid()));
    name.Add(".txt");
    // A name that reached the buffer's end may have been cut by Add, so no report is opened at a
    // path that could be wrong.
    if (name.length + 1 >= sizeof(name.text) || name.length >= sizeof(g_report))
        return -1;
    std::memcpy(g_report, name.text, name.length + 1);
    // O_EXCL fails on an existing file, so a name that is already taken gives -1 instead of
    // overwriting.
    return open(g_report, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

void WriteReport(int fd, int signal, const siginfo_t* info)
{
    Line line;
    // The whole header goes into one 512-character Line; whatever passes that is cut.
    line.Add("Sonaro stopped because of an error.\n\nTime:             ");
    AddTimestamp(&line, false);
    line.Add("\nVersion:          ");
    line.Add(app::kVersion);
    line.Add("\nProcess, thread:  ");
    line.AddNumber(static_cast<unsigned long long>(getpid()));
    line.Add(", ");
    line.AddNumber(static_cast<unsigned long long>(syscall(SYS_gettid)));
    line.Add("\nSignal:           ");
    line.AddNumber(static_cast<unsigned long long>(signal));
    line.Add(" ");
    line.Add(SignalName(signal));
    line.Add(", code ");
    // Cast to unsigned, so a negative code, as a signal sent by another process carries, prints as
    // a large number.
    line.AddNumber(static_cast<unsigned long long>(static_cast<unsigned>(info ? info->si_code : 0)));
    // Only these four signals carry the faulting address in si_addr.
    if (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE) {
        line.Add("\nAddress:          0x");
        line.AddNumber(reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 16);
    }
    line.Add("\nBacktrace:\n");
    // The header must be written first: backtrace_symbols_fd writes its frame lines straight to
    // fd.
    WriteLine(fd, line);
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
}

void TellTerminal(bool saved)
{
    Line line;
    line.Add("sonaro: stopped because of an error; ");
    if (saved) {
        line.Add("a report was saved in ");
        line.Add(g_report);
    } else {
        line.Add("no report could be saved");
    }
    line.Add("\n");
    WriteLine(STDERR_FILENO, line);
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    // A second fault while the report is written ends the process at once.
    if (g_crashing)
        _exit(0);
    g_crashing = 1;
    const int fd = CreateReport();
    if (fd >= 0) {
        WriteReport(fd, signal, info);
        close(fd);
    } else {
        // An empty path becomes an empty argument, which the notice shows as "no report saved".
        g_report[0] = '\0';
    }
    TellTerminal(fd >= 0);
    // A fresh process shows the message: nothing in this one can be trusted.
    // It keeps this process's id, so whoever waits for Sonaro sees its exit code.
    char* const arguments[] = {g_executable, const_cast<char*>(kCrashNoticeOption), g_report, nullptr};
    // execv returns only on failure; then, or without a known executable, the process ends with
    // code 0 and no notice.
    if (g_executable[0])
        execv(g_executable, arguments);
    _exit(0);
}

bool CopyPath(char* target, const std::string& source)
{
    // A path that does not fit leaves the target as it was, empty for these zero-initialised
    // globals.
    if (source.size() + 1 > kPathCapacity)
        return false;
    std::memcpy(target, source.c_str(), source.size() + 1);
    return true;
}

} // namespace

void InstallCrashGuard()
{
    const std::string state = StateHomeFolder();
    CopyPath(g_folder, state + "/Orvane/Sonaro");
    // readlink writes no terminating zero, hence the explicit one; a failure (-1) leaves an empty
    // path, which turns the execv off.
    const ssize_t length = readlink("/proc/self/exe", g_executable, kPathCapacity - 1);
    g_executable[length > 0 ? length : 0] = '\0';

    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    sigaltstack(&altStack, nullptr); // a stack overflow on the main thread still gets its report

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Every signal is blocked while the handler runs, and that mask survives execv, so the notice
    // process has to clear it.
    sigfillset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
}

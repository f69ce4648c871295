/*
 * Helpers for the Linux test bench: polling waits, shell commands with quoted words, pactl calls
 * against a sound server started and stopped by the script named in SONARO_PRIVATE_PULSE, child
 * processes spawned with an edited environment, window search and key presses through xdotool, a
 * D-Bus name check, temporary folders, whole-file reads and writes, and a headless Xvfb display.
 * Many of them build a command and run it through Shell, going by its exit code or captured
 * output. Child and XServer each hold a pid that is -1 after a failed start or once reaped, and
 * kill and reap a live one when destroyed.
 */
#include "bench.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

namespace {

constexpr int kPollMs = 20;

} // namespace

// The condition is tried before the deadline is checked, so it runs at least once even with a zero
// timeout; the kPollMs sleep between tries means success is seen up to 20 ms late.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

std::string MissingBench()
{
    for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_SERVER", "SONARO_PRIVATE_PULSE"})
        if (!std::getenv(name))
            return std::string(name) + " is not set: run the tests through tools/linuxbench.sh";
    return std::string();
}

// Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Only the command's stdout is captured, in full; the result is its exit code, or -1 when popen
// fails or the command did not exit normally.
int Shell(const std::string& command, std::string* output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        text.append(buffer, got);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool StopSoundServer()
{
    return Shell(Quote(std::getenv("SONARO_PRIVATE_PULSE")) + " stop") == 0;
}

bool StartSoundServer()
{
    return Shell(Quote(std::getenv("SONARO_PRIVATE_PULSE")) + " start") == 0;
}

// stderr is merged so a failure's message lands in output; arguments go in unquoted, so callers
// quote what needs it.
bool Pactl(const std::string& arguments, std::string* output)
{
    return Shell("pactl " + arguments + " 2>&1", output) == 0;
}

bool SinkVolumes(const std::string& sink, std::vector<uint32_t>* volumes)
{
    std::string text;
    if (!Pactl("get-sink-volume " + Quote(sink), &text))
        return false;
    // "Volume: front-left: 26214 /  40% / -23.88 dB,   front-right: ..."
    volumes->clear();
    // Only the first line is parsed; after the first colon each further colon precedes a channel's
    // value. From "front-left: 26214 / ..." strtoul skips the blank and stops at the space after
    // 26214, which is kept; a colon with no digits after it leaves stop at its start and adds
    // nothing.
    const size_t end = text.find('\n');
    const std::string line = text.substr(0, end);
    size_t at = line.find(':');
    while (at != std::string::npos) {
        at = line.find(':', at + 1);
        if (at == std::string::npos)
            break;
        char* stop = nullptr;
        const unsigned long value = std::strtoul(line.c_str() + at + 1, &stop, 10);
        if (stop && *stop == ' ' && stop != line.c_str() + at + 1)
            volumes->push_back(static_cast<uint32_t>(value));
    }
    return !volumes->empty();
}

int LoadNullSink(const std::string& name, const std::string& extra)
{
    std::string output;
    if (!Pactl("load-module module-null-sink sink_name=" + name + " " + extra, &output))
        return -1;
    return std::atoi(output.c_str());
}

bool UnloadModule(int index)
{
    return index >= 0 && Pactl("unload-module " + std::to_string(index));
}

Child::~Child()
{
    // A child still running is killed and reaped, so none outlives the test.
    if (m_pid > 0 && Running()) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool Child::Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    // Each change first removes every variable of that name, matched with its '=' so HOME does not
    // match HOMEDIR; a change without '=' only removes it.
    for (const std::string& change : environment) {
        const size_t equals = change.find('=');
        const std::string name = change.substr(0, equals);
        for (auto it = variables.begin(); it != variables.end();) {
            if (it->compare(0, name.size() + 1, name + "=") == 0)
                it = variables.erase(it);
            else
                ++it;
        }
        if (equals != std::string::npos)
            variables.push_back(change);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(&variable[0]);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    // posix_spawn does no PATH search, so arguments[0] must be a path to the program.
    const int error = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        m_pid = -1;
    return error == 0;
}

bool Child::Wait(int* exitCode, int timeoutMs)
{
    int status = 0;
    const bool ended = WaitUntil(
        [&] {
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            return done == m_pid;
        },
        timeoutMs);
    // On timeout m_pid is kept, so the destructor still kills the child.
    if (!ended)
        return false;
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Cleared once reaped, so Running, Signal and the destructor no longer act on that pid.
    m_pid = -1;
    return true;
}

bool Child::Running()
{
    return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void Child::Signal(int signal)
{
    if (m_pid > 0)
        kill(m_pid, signal);
}

std::vector<std::string> WindowsTitled(const std::string& title, int pid)
{
    std::string output;
    // The anchored pattern makes only the exact title match; xdotool prints one window id per
    // line.
    Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name " + Quote("^" + title + "$") +
              " 2>/dev/null",
          &output);
    std::vector<std::string> windows;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            windows.push_back(line);
    return windows;
}

bool PressReturnIn(const std::string& window)
{
    // --sync waits until the window has focus before the key is sent; --clearmodifiers releases
    // held modifiers for it.
    return Shell("xdotool windowfocus --sync " + window + " key --clearmodifiers Return 2>/dev/null") == 0;
}

bool BusNameOwned(const std::string& name)
{
    std::string output;
    Shell("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
          "org.freedesktop.DBus.NameHasOwner string:" + Quote(name) + " 2>/dev/null",
          &output);
    return output.find("boolean true") != std::string::npos;
}

std::string MakeTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used unless unset or empty; mkdtemp fills in the XXXXXX in place, and an empty
    // string means it failed.
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/sonaro-test.XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : std::string();
}

void RemoveTree(const std::string& path)
{
    // Permissions are opened up first so folders a test made read-only can be emptied; an empty
    // path is skipped.
    if (!path.empty())
        Shell("chmod -R u+rwx " + Quote(path) + " 2>/dev/null; rm -rf " + Quote(path));
}

std::string ReadFile(const std::string& path)
{
    // Binary, so CRLF and NUL bytes come back unchanged; a file that cannot be opened gives an
    // empty string.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

bool WriteFile(const std::string& path, const std::string& text)
{
    // Truncates an existing file and rewrites it in place, keeping its inode; false when the open
    // or a write failed.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

XServer::~XServer()
{
    Kill();
}

bool XServer::Start()
{
    // A display number another bench on the machine took at the same
    // moment: the server goes, and a fresh one picks another number.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!StartOnce())
            continue;
        // A server counts as up only once a client can talk to it, within 5 seconds per attempt.
        if (WaitUntil([&] { return Shell("DISPLAY=" + m_name + " xdotool getmouselocation >/dev/null 2>&1") == 0; },
                      5000))
            return true;
        Kill();
    }
    return false;
}

bool XServer::StartOnce()
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of the server; the dup2 onto descriptor 3 gives it a copy
    // without that flag.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // -noreset: a server resets when its last client goes and refuses new
    // ones meanwhile; the check below is such a last client.
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-noreset"), nullptr};
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so the read below sees end of file if the server dies.
    close(fds[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    // -displayfd: the number arrives once the server takes clients.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char c = 0;
    // Reads the display number a byte at a time until newline, end of file, an error, or
    // kDeadlineMs with no data.
    while (poll(&readable, 1, kDeadlineMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        Kill();
        return false;
    }
    m_name = ":" + number;
    return true;
}

void XServer::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace bench

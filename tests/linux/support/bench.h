// Helpers for tests that run inside tools/linuxbench.sh: the private sound
// server through pactl, child processes, and waiting for a condition.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Generous: the machine is shared, and a test waits for a condition, never
// for a time.
inline constexpr int kDeadlineMs = 20000;

// True once `condition` holds; false when the deadline passes first.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kDeadlineMs);

// Why the bench is missing, or empty when the private servers are there.
std::string MissingBench();

// Runs a shell command; returns its exit status (-1 when it could not run)
// and, when asked, its standard output.
int Shell(const std::string& command, std::string* output = nullptr);
// Quotes one word for the shell.
std::string Quote(const std::string& word);

// The private PulseAudio server.
bool StopSoundServer();
bool StartSoundServer();
// pactl with the given arguments; true on success.
bool Pactl(const std::string& arguments, std::string* output = nullptr);
// The raw volume of every channel of a sink ("@DEFAULT_SINK@" works too).
bool SinkVolumes(const std::string& sink, std::vector<uint32_t>* volumes);
// Loads another null sink; returns the module index, or -1.
int LoadNullSink(const std::string& name, const std::string& extra = "");
bool UnloadModule(int index);

// A child process that is stopped (SIGKILL) when the owner goes, if still running.
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Starts `arguments` with the environment changes `environment` ("NAME=value"
    // sets, "NAME" alone removes); stdout and stderr go to the test's stderr.
    bool Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
    // Waits for the end; true with the exit code (128 + signal for a signal).
    bool Wait(int* exitCode, int timeoutMs = kDeadlineMs);
    bool Running();
    void Signal(int signal);
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
};

// An X server of the test's own (Xvfb), to lose under a running program
// without touching the bench's; killed when the owner goes.
class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // True once the server takes clients.
    bool Start();
    void Kill();
    // ":N", for DISPLAY.
    const std::string& Name() const { return m_name; }

private:
    bool StartOnce();

    int m_pid = -1;
    std::string m_name;
};

// The X window ids of process `pid` whose title is exactly `title`.
std::vector<std::string> WindowsTitled(const std::string& title, int pid);
// Focuses a window and presses Return in it.
bool PressReturnIn(const std::string& window);

// Whether `name` has an owner on the bench's session bus.
bool BusNameOwned(const std::string& name);

// A fresh folder below the bench's temporary folder; removed by RemoveTree.
std::string MakeTempFolder();
void RemoveTree(const std::string& path);

// Reads a whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& text);

} // namespace bench

/*
 * Runs Xvfb as a child process for a gtest environment and sends DISPLAY and the X11 session
 * variables to it. The server reports its display number over a pipe on descriptor 3. TearDown
 * ends the child with SIGTERM and reaps it. Spawn and WaitExit are also used by Xdotool, which
 * splits its words at blanks and reports success only on exit status 0.
 */
#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// This limit applies to each wait for one character, not to the whole read.
constexpr int kStartDeadlineMs = 20000;

// Returns the child's pid, or -1. The argv pointers borrow from `arguments`, and posix_spawnp
// searches PATH.
int Spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Retries on EINTR. Returns -1 if waitpid fails or the child dies from a signal.
int WaitExit(int pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void PrivateXServer::SetUp()
{
    // -displayfd: Xvfb picks a free number itself and writes it once it
    // accepts clients, so there is neither a race for a number nor a wait.
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 does not copy O_CLOEXEC, so Xvfb keeps only descriptor 3.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    m_pid = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets read see end of file if Xvfb dies.
    close(pipeFds[1]);
    ASSERT_GT(m_pid, 0) << "Xvfb could not be started";

    std::string number;
    pollfd readable{pipeFds[0], POLLIN, 0};
    char c = 0;
    // Stops on timeout, end of file or newline; "99\n" gives DISPLAY ":99".
    while (poll(&readable, 1, kStartDeadlineMs) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not report its display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // The session is X11 whatever the machine running the tests has.
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_SESSION_TYPE", "x11", 1);
}

void PrivateXServer::TearDown()
{
    // Skips the stop when SetUp never started the server.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    WaitExit(m_pid);
    m_pid = -1;
}

bool Xdotool(const std::string& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
        argv.push_back(word);
    const int pid = Spawn(argv, nullptr);
    return pid > 0 && WaitExit(pid) == 0;
}

// Starts the X11 wheel source on an X server of its own, then kills that
// server and waits: Xlib ends the process from whichever thread notices, and
// the test checks that this stays an orderly exit(1), not an abort.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/input/key_state.h"
#include "core/input/virtual_keys.h"
#include "linux/input/x11_wheel_source.h"

extern char** environ;

namespace {

constexpr int kStartDeadlineMs = 20000;
constexpr int kExitDeadlineS = 20;

pid_t StartXServer()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    // -displayfd: the number arrives once the server takes clients.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&readable, 1, kStartDeadlineMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return pid;
}

} // namespace

int main()
{
    const pid_t server = StartXServer();
    if (server <= 0) {
        std::fprintf(stderr, "probe: no Xvfb\n");
        return 3;
    }
    // On main's stack, as in the program: exit() from the wheel's thread
    // runs no destructor of it.
    X11WheelSource source;
    const bool running = source.Start() == X11WheelStart::Running;
    IsKeyDownNow(vk::kControl); // opens the key-state connection too
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
    if (!running) {
        std::fprintf(stderr, "probe: the wheel source did not start\n");
        return 3;
    }
    // The wheel source's thread sees the connection drop and Xlib ends the
    // process from there; the alarm only stops a probe where nothing does.
    alarm(kExitDeadlineS);
    for (;;)
        pause();
}

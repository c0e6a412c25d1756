#pragma once
// Runs a program to its end with its output thrown away, for benchmarks that
// time whole runs of the fitrun binary.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace bench {

// args[0] is the program's path. True when it ran and exited with status 0;
// usage, when given, receives the child's resource use (ru_maxrss: its peak
// resident set in kB).
inline bool RunQuiet(std::vector<std::string> args, rusage* usage = nullptr) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    rusage own{};
    const bool ok = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 &&
                    wait4(pid, &status, 0, usage ? usage : &own) == pid && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    return ok;
}

} // namespace bench

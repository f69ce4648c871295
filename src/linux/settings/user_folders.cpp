/*
 * Resolves the user's home, configuration, state and runtime folders from environment variables,
 * taking each only when it starts with '/', and otherwise falling back to fixed paths built on the
 * home folder.
 */
#include "linux/settings/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Relative values are to be ignored, as if the variable were unset.
std::string AbsoluteVariable(const char* name)
{
    const char* value = getenv(name);
    // An unset, empty or relative value all give the empty string, which callers treat as unset.
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string VariableOrHome(const char* name, const char* belowHome)
{
    const std::string folder = AbsoluteVariable(name);
    // For example XDG_CONFIG_HOME=config (relative) with HOME=/home/u gives /home/u/.config.
    return folder.empty() ? HomeFolder() + belowHome : folder;
}

} // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteVariable("HOME");
    if (!home.empty())
        return home;
    const struct passwd* entry = getpwuid(getuid());
    // With neither an absolute HOME nor a password entry that has a home, the root folder stands
    // in.
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string("/");
}

std::string ConfigHomeFolder()
{
    return VariableOrHome("XDG_CONFIG_HOME", "/.config");
}

std::string StateHomeFolder()
{
    return VariableOrHome("XDG_STATE_HOME", "/.local/state");
}

std::string RuntimeFolder()
{
    // No fallback here: an empty result means the session has none.
    return AbsoluteVariable("XDG_RUNTIME_DIR");
}

// The user's base folders as the XDG base directory rules give them: the
// variable when it holds an absolute path, else the fallback below $HOME.
#pragma once

#include <string>

// $HOME when absolute, else the password database's home, else "/".
std::string HomeFolder();
// $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHomeFolder();
// $XDG_STATE_HOME, else ~/.local/state.
std::string StateHomeFolder();
// $XDG_RUNTIME_DIR; empty when the session has none.
std::string RuntimeFolder();

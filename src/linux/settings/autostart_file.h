// Logon start on Linux: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/sonaro.desktop, that runs this binary with
// --autorun. The file is the state; Sonaro keeps none of its own.
#pragma once

#include <string>

// The switch the entry starts Sonaro with.
inline constexpr char kAutorunOption[] = "--autorun";

// The autostart folder's file for Sonaro; empty when no home is known.
std::string AutostartFilePath();
// One argument of an Exec= line: quoted by the Desktop Entry rules, then
// escaped as a string value, so blanks, quotes, backslashes, $ and % survive.
std::string QuoteExecArgument(const std::string& argument);
// The whole entry for the binary at binaryPath.
std::string BuildAutostartEntry(const std::string& binaryPath);
// True when the entry exists and is not switched off (Hidden=true, or the
// GNOME switch set to false).
bool IsAutostartEnabled();
// Writes the entry for binaryPath atomically, or removes it; false when the
// file could not be written or removed.
bool SetAutostart(bool enable, const std::string& binaryPath);

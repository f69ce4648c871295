// Logon start on Linux: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/sonaro.desktop, that runs this binary with
// --autorun. The file is the state; Sonaro keeps none of its own. It is read
// and written with the option file's guards (file_guard.h), and Sonaro
// changes only an entry it wrote, known by its Exec line.
#pragma once

#include <string>

// The switch the entry starts Sonaro with.
inline constexpr char kAutorunOption[] = "--autorun";

// The autostart folder's file for Sonaro; empty when no home is known.
std::string AutostartFilePath();
// One argument of an Exec= line: quoted by the Desktop Entry rules, then
// escaped as a string value, so blanks, quotes, backslashes, $ and % survive.
std::string QuoteExecArgument(const std::string& argument);
// The whole entry for the binary at binaryPath; TryExec makes it do nothing
// once the program is gone.
std::string BuildAutostartEntry(const std::string& binaryPath);
// True when an entry exists and is not switched off (Hidden=true, or the
// GNOME switch set to false), whoever wrote it.
bool IsAutostartEnabled();
// Makes the entry start Sonaro or not. Sonaro's own entry is written
// atomically (mode and a link kept) or removed; an entry of the user's or
// another program's is left alone (true when it already is as asked). False,
// and the user told once, when the entry cannot be changed.
bool SetAutostart(bool enable, const std::string& binaryPath);

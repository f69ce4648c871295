// The names the program shows and stores itself under, and the lines of its
// info dialog.
#pragma once

namespace app {
inline constexpr char kFullName[] = "Orvane Sonaro";
inline constexpr char kName[] = "Sonaro";
inline constexpr char kVersion[] = "2.0";
inline constexpr unsigned kBuild = 1066;
inline constexpr char kCopyrightLine[] = "Copyright \u00a9 2008 Orvane Software";
inline constexpr char kRightsLine[] = "All rights reserved.";
} // namespace app

// "Version 2.0 (build 1066, Mar 11 2008 14:07:11)" with this build's date.
const char* FullVersionText();

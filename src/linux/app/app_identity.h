// The names the program shows and stores itself under.
#pragma once

namespace app {
inline constexpr char kFullName[] = "Orvane Sonaro";
inline constexpr char kName[] = "Sonaro";
inline constexpr char kVersion[] = "2.0";
} // namespace app

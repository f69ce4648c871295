// The names under which the running copy is found on the session bus.
#pragma once

namespace bus {
inline constexpr char kServiceName[] = "org.orvane.Sonaro";
inline constexpr char kObjectPath[] = "/org/orvane/Sonaro";
inline constexpr char kInterface[] = "org.orvane.Sonaro";
inline constexpr char kStepMethod[] = "Step";
// The Step method's argument.
inline constexpr char kStepUp[] = "up";
inline constexpr char kStepDown[] = "down";
} // namespace bus

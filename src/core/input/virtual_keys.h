// The virtual-key codes the triggers query, usable without Windows headers.
#pragma once

namespace vk {
inline constexpr int kShift = 0x10;   // VK_SHIFT, either Shift key
inline constexpr int kControl = 0x11; // VK_CONTROL, either Ctrl key
inline constexpr int kMenu = 0x12;    // VK_MENU, either Alt key
inline constexpr int kUp = 0x26;      // VK_UP
inline constexpr int kDown = 0x28;    // VK_DOWN
} // namespace vk

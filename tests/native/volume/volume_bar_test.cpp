/*
 * Checks FormatVolumeBar. The buffer is prefilled with '#', so the output must be the '|' cells,
 * then the '-' cells, then a terminator at index cells, with the '#' after it untouched.
 */
#include "core/volume/volume_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BarCase {
    float level;
    int cells;
    int filled;
};

class VolumeBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(VolumeBar, FillsCellsAndStopsAtTheTerminator)
{
    const BarCase c = GetParam();
    wchar_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    FormatVolumeBar(c.level, c.cells, buffer);

    const std::wstring expected = std::wstring(c.filled, L'|') + std::wstring(c.cells - c.filled, L'-');
    EXPECT_EQ(std::wstring(buffer), expected);
    EXPECT_EQ(buffer[c.cells], L'\0');
    EXPECT_EQ(buffer[c.cells + 1], L'#') << "wrote past the terminator";
}

// A partly filled cell counts as filled: 42% of 28 cells is 11.76 and fills 12. Zero cells gives
// an empty string.
INSTANTIATE_TEST_SUITE_P(Levels, VolumeBar, ::testing::Values(
    BarCase{0.0f, 28, 0}, BarCase{100.0f, 28, 28}, BarCase{0.001526f, 50, 1},
    BarCase{95.999084f, 28, 27}, BarCase{42.0f, 28, 12}, BarCase{2.0f, 50, 1},
    BarCase{50.0f, 50, 25}, BarCase{49.999237f, 50, 25}, BarCase{50.0f, 28, 14},
    BarCase{100.0f, 50, 50}, BarCase{0.0f, 0, 0}));

} // namespace

/*
 * Checks FormatVolumeBar's text for 50 and 2, and that a desktop window exists.
 */
#include "volume/volume_bar.h"
#include <gtest/gtest.h>
#include <windows.h>
TEST(Smoke, RunsUnderWine) { wchar_t b[4]; FormatVolumeBar(50.f, 2, b); EXPECT_STREQ(b, L"|-"); EXPECT_NE(GetDesktopWindow(), nullptr); }

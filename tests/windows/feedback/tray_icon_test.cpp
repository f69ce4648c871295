// Setting up and removing the notification-area icon, seen through the
// Panelix.dll double: what the icon gets, and that its image is released.
#include <windows.h>

#include <gtest/gtest.h>

#include "panelix_double.h"
#include "support/test_app.h"
#include "windows/feedback/tray_menu.h"
#include "windows/resources/ui_ids.h"

namespace {

// SetUpTrayIcon must hand the double its owner, tip, ID, callback message and one show request.
// Removing the icon must delete it once, while its image is still valid, and only then release the
// image.
TEST(TrayIcon, SetUpHandsOverTheSmallIconAndRemovalReleasesItAfterTheIconIsGone)
{
    testapp::InitComponents();
    ASSERT_TRUE(panelix_double::IsLoaded());
    HWND mainWindow = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    const int showsBefore = panelix_double::Shows();

    SetUpTrayIcon(mainWindow);
    EXPECT_EQ(panelix_double::InitOwner(), mainWindow);
    EXPECT_EQ(panelix_double::InitTip(), L"Sonaro");
    EXPECT_EQ(panelix_double::InitId(), kTrayIconId);
    EXPECT_EQ(panelix_double::InitMessage(), kTrayIconMessage);
    EXPECT_EQ(panelix_double::Shows(), showsBefore + 1);
    const HICON icon = panelix_double::InitIcon();
    ICONINFO info{};
    // GetIconInfo creates bitmaps that the caller owns. They are deleted right after the mask
    // width has been read.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP mask{};
    // A width of 16 pixels marks the small icon size.
    GetObjectW(info.hbmMask, sizeof(mask), &mask);
    EXPECT_EQ(mask.bmWidth, 16);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    RemoveTrayIcon();
    EXPECT_EQ(panelix_double::Deletes(), 1);
    EXPECT_TRUE(panelix_double::IconValidAtDelete()) << "the image must outlive the icon that shows it";
    // GetIconInfo fails on an icon that has been destroyed.
    EXPECT_FALSE(GetIconInfo(icon, &info)) << "the image is released with the icon";
    DestroyWindow(mainWindow);
}

} // namespace

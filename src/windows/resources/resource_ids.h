// Resource ids: dialogs, their controls, images and strings. Plain #defines so
// that windres and C++ read the same file.
#pragma once

// Dialog templates
#define IDD_MAIN                129
#define IDD_INFO                137
#define IDD_TRAILER             141
#define IDD_SETTINGS            142

// Images
#define IDI_SONARO              130
#define IDI_SONARO_MUTED        131
#define IDB_SPLASH              1004

// Trailer window
#define IDC_TRAILER_BAR         1014
#define IDC_TRAILER_LABEL       1015

// Info dialog
#define IDC_INFO_ICON           6543
#define IDC_INFO_NAME           1006
#define IDC_INFO_VERSION        3321
#define IDC_INFO_WEBSITE        134
#define IDC_INFO_TERMS          1017

// Settings dialog
#define IDC_SET_MOUSEWHEEL      1004
#define IDC_SET_ARROWKEYS       1005
#define IDC_SET_PAGEKEYS        1006
#define IDC_SET_CTRL            1007
#define IDC_SET_ALT             1008
#define IDC_SET_SHIFT           1009
#define IDC_SET_NOTIFY          1010
#define IDC_SET_AUTOSTART       1016
#define IDC_SET_PROGRESS        1000
#define IDC_SET_LANGUAGE        1020
#define IDC_SET_WHEELOVERICON   1021
#define IDC_SET_APPWHEEL        1022
#define IDC_SET_APPWHEEL_NOTE   1023

// String table (English under 1033, German under 2048)
#define IDS_LANGUAGE_NAME       1
#define IDS_VOLUME_LABEL        2
#define IDS_MENU_SETTINGS       3
#define IDS_MENU_LEVEL          4
#define IDS_MENU_INFO           5
#define IDS_MENU_WEBSITE        6
#define IDS_MENU_EXIT           7
#define IDS_RUNNING_HEADLINE    8
#define IDS_RUNNING_TEXT        9
#define IDS_STORE_HEADLINE      10
#define IDS_STORE_TEXT          11
#define IDS_TERMS_URL           12
// Beside the level while the output is muted, and the menu's mute item: the
// ids of the same texts in the shared table.
#define IDS_MUTED               150
#define IDS_MENU_MUTE           161
// The gestures' texts keep the shared table's ids.
#define IDS_APP_NO_SOUND        164

// The maker's web address, shown and opened by the info dialog and the menu.
#define SONARO_WEBSITE_URL      "https://www.orvane.example/"
// The terms of use on that site, string 12 in English and German.
#define SONARO_TERMS_URL_EN     "https://www.orvane.example/en/info/legal/termsofuse/"
#define SONARO_TERMS_URL_DE     "https://www.orvane.example/de/info/legal/termsofuse/"


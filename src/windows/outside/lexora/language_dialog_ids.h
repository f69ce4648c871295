// Ids of the language dialog, which Lexora.dll carries itself.
#pragma once

#define IDD_LXR_LANGUAGE        100
#define IDC_LXR_PROMPT          1001
#define IDC_LXR_LIST            1002
#define IDC_LXR_NOTE            1003

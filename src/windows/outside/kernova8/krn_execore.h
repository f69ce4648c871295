// Kernova8.dll: the application's identity, option store, single-copy and
// first-run tests, crash handler and bold dialog font.
#pragma once

#include <windows.h>

#include "windows/handles/handle_owners.h"

#ifdef KERNOVA8_BUILD
#define KRN_API __declspec(dllexport)
#else
#define KRN_API __declspec(dllimport)
#endif

class KRN_API KRN_EXECORE {
public:
    KRN_EXECORE();
    ~KRN_EXECORE();
    KRN_EXECORE(const KRN_EXECORE&) = delete;
    KRN_EXECORE& operator=(const KRN_EXECORE&) = delete;

    int Init(HINSTANCE instance, const wchar_t* commandLine, int showCommand,
             const wchar_t* fullName, const wchar_t* name, const wchar_t* internalName,
             const wchar_t* version, int number);
    int SetBuildInfo(unsigned build, int revision, const char* buildDate, const char* buildTime);

    HINSTANCE GetInstance() const;
    const wchar_t* GetApplicationName() const;
    const wchar_t* GetApplicationFullName() const;
    const wchar_t* GetApplicationInternal() const;
    const wchar_t* GetFullVersionString() const;

    int IsSecondCopyRunning() const;
    int IsFirstRun();

    int GetOptionBOOL(const wchar_t* name, int defaultValue) const;
    unsigned long GetOptionDWORD(const wchar_t* name, unsigned long defaultValue) const;
    int SetOptionBOOL(const wchar_t* name, int value);

    long UnhandledException(EXCEPTION_POINTERS* exceptionInfo);

private:
    void ComposeFullVersion();

    HINSTANCE m_instance;
    UniqueHandle m_singleCopyMutex; // held for the object's life: our copy's mark
    int m_secondCopy;
    int m_firstRun; // -1 until asked, then the answer for the whole process
    bool m_hasBuildInfo;
    unsigned m_build;
    wchar_t m_fullName[128];
    wchar_t m_name[64];
    wchar_t m_internalName[64];
    wchar_t m_version[32];
    wchar_t m_buildDate[32];
    wchar_t m_buildTime[32];
    wchar_t m_fullVersion[160];
    wchar_t m_storeKey[160]; // under HKEY_CURRENT_USER; empty until a valid Init
};

// Bold variant of the dialog font, valid after KRN_EXECORE::Init.
extern KRN_API HFONT KRN_hFontBold;

// Gives a control a font; redraw nonzero repaints it at once.
KRN_API void KRN_SetWindowFont(HWND window, HFONT font, int redraw);

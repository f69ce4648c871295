// KRN_EXECORE: the application's identity and version text, and Init, which
// sets up the single-copy mark and the bold dialog font.
#include "krn_execore.h"

#include <strsafe.h>

#include <cwchar>

#include "bold_font.h"
#include "single_instance.h"
#include "store_key.h"
#include "text_copy.h"

KRN_EXECORE::KRN_EXECORE()
    : m_instance(nullptr), m_secondCopy(0), m_firstRun(-1), m_hasBuildInfo(false), m_build(0),
      m_fullName{}, m_name{}, m_internalName{}, m_version{}, m_buildDate{}, m_buildTime{},
      m_fullVersion{}, m_storeKey{}
{
}

KRN_EXECORE::~KRN_EXECORE() = default;

// The command line, the show command and the number mean nothing to the core.
int KRN_EXECORE::Init(HINSTANCE instance, const wchar_t*, int, const wchar_t* fullName,
                      const wchar_t* name, const wchar_t* internalName, const wchar_t* version, int)
{
    m_instance = instance;
    krn::CopyTruncated(m_fullName, ARRAYSIZE(m_fullName), fullName);
    krn::CopyTruncated(m_name, ARRAYSIZE(m_name), name);
    krn::CopyTruncated(m_internalName, ARRAYSIZE(m_internalName), internalName);
    krn::CopyTruncated(m_version, ARRAYSIZE(m_version), version);
    ComposeFullVersion();

    // A cut internal name would share another program's store and mark, so
    // only a whole one gives a store key and a single-copy mark.
    const bool wholeName = internalName && wcscmp(internalName, m_internalName) == 0;
    if (!wholeName || !BuildStoreKeyPath(m_storeKey, ARRAYSIZE(m_storeKey), m_internalName)) {
        m_storeKey[0] = L'\0';
        m_singleCopyMutex.reset();
        m_secondCopy = 0;
    } else {
        // Let go of an earlier Init's mark first, or we would see ourselves.
        m_singleCopyMutex.reset();
        m_singleCopyMutex = krn::CreateSingleCopyMark(m_internalName, &m_secondCopy);
    }
    krn::CreateBoldFontOnce();
    return m_storeKey[0] != L'\0' && m_singleCopyMutex;
}

// The revision means nothing to the core.
int KRN_EXECORE::SetBuildInfo(unsigned build, int, const char* buildDate, const char* buildTime)
{
    m_hasBuildInfo = true;
    m_build = build;
    krn::WidenAscii(m_buildDate, ARRAYSIZE(m_buildDate), buildDate);
    krn::WidenAscii(m_buildTime, ARRAYSIZE(m_buildTime), buildTime);
    ComposeFullVersion();
    return 1;
}

// "Version 2.0 (build 1066, Mar 11 2008 14:07:11)"; without build information
// just "Version 2.0", without a date "Version 2.0 (build 1066)".
void KRN_EXECORE::ComposeFullVersion()
{
    const size_t capacity = ARRAYSIZE(m_fullVersion);
    if (!m_hasBuildInfo) {
        StringCchPrintfW(m_fullVersion, capacity, L"Version %ls", m_version);
    } else if (m_buildDate[0] == L'\0' && m_buildTime[0] == L'\0') {
        StringCchPrintfW(m_fullVersion, capacity, L"Version %ls (build %u)", m_version, m_build);
    } else {
        const wchar_t* separator = m_buildDate[0] && m_buildTime[0] ? L" " : L"";
        StringCchPrintfW(m_fullVersion, capacity, L"Version %ls (build %u, %ls%ls%ls)", m_version,
                         m_build, m_buildDate, separator, m_buildTime);
    }
}

HINSTANCE KRN_EXECORE::GetInstance() const { return m_instance; }
const wchar_t* KRN_EXECORE::GetApplicationName() const { return m_name; }
const wchar_t* KRN_EXECORE::GetApplicationFullName() const { return m_fullName; }
const wchar_t* KRN_EXECORE::GetApplicationInternal() const { return m_internalName; }
const wchar_t* KRN_EXECORE::GetFullVersionString() const { return m_fullVersion; }

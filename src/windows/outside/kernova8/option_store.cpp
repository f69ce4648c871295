// The option store. Every read and write goes to the registry by itself, with
// no copy kept here: the registry serialises the hook thread's reads with the
// main thread's writes, and a changed value counts from the next read.
#include "option_store.h"

#include "krn_execore.h"

namespace krn {

bool ReadStoreDword(const wchar_t* keyPath, const wchar_t* name, DWORD* value)
{
    // A null name would read the key's default value, an empty path HKCU's own.
    if (!keyPath || keyPath[0] == L'\0' || !name)
        return false;
    DWORD type = REG_NONE;
    DWORD data = 0;
    DWORD size = sizeof(data);
    // One call that opens, reads and closes: cheap enough for the hook thread,
    // and no handle to share. Any type is accepted here so that type and size
    // are checked alike below; a longer value fails with ERROR_MORE_DATA.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, keyPath, name, RRF_RT_ANY | RRF_NOEXPAND,
                                        &type, &data, &size);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD))
        return false;
    *value = data;
    return true;
}

bool WriteStoreDword(const wchar_t* keyPath, const wchar_t* name, DWORD value)
{
    if (!keyPath || keyPath[0] == L'\0' || !name)
        return false;
    UniqueKey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    return RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof(value)) == ERROR_SUCCESS;
}

} // namespace krn

int KRN_EXECORE::GetOptionBOOL(const wchar_t* name, int defaultValue) const
{
    DWORD value = 0;
    return krn::ReadStoreDword(m_storeKey, name, &value) ? static_cast<int>(value) : defaultValue;
}

unsigned long KRN_EXECORE::GetOptionDWORD(const wchar_t* name, unsigned long defaultValue) const
{
    DWORD value = 0;
    return krn::ReadStoreDword(m_storeKey, name, &value) ? value : defaultValue;
}

int KRN_EXECORE::SetOptionBOOL(const wchar_t* name, int value)
{
    return krn::WriteStoreDword(m_storeKey, name, static_cast<DWORD>(value)) ? 1 : 0;
}

// Move-only owners for every handle the Windows edition and its component
// libraries hold: each releases its handle exactly once, with the function
// that matches how it was made. A traits type names the invalid value and the
// release function.
#pragma once

#include <windows.h>
#include <unknwn.h>

template <typename Traits>
class UniqueOwner {
public:
    using Handle = typename Traits::Handle;

    UniqueOwner() = default;
    explicit UniqueOwner(Handle handle) : m_handle(handle) {}
    ~UniqueOwner() { reset(); }
    UniqueOwner(UniqueOwner&& other) noexcept : m_handle(other.release()) {}
    UniqueOwner& operator=(UniqueOwner&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueOwner(const UniqueOwner&) = delete;
    UniqueOwner& operator=(const UniqueOwner&) = delete;

    Handle get() const { return m_handle; }
    explicit operator bool() const { return m_handle != Traits::Invalid(); }

    Handle release()
    {
        Handle handle = m_handle;
        m_handle = Traits::Invalid();
        return handle;
    }
    void reset(Handle handle = Traits::Invalid())
    {
        if (m_handle != Traits::Invalid())
            Traits::Close(m_handle);
        m_handle = handle;
    }
    // For the out-parameter of a creating call; releases what was held before.
    Handle* put()
    {
        reset();
        return &m_handle;
    }

private:
    Handle m_handle = Traits::Invalid();
};

// Most handles report failure as null; the traits differ only in the release.
template <typename H, auto Release>
struct NullInvalidTraits {
    using Handle = H;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle handle) { Release(handle); }
};

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null.
struct FileHandleTraits {
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { CloseHandle(handle); }
};

// A device context from GetDC(nullptr), given back to the screen.
inline void ReleaseScreenDc(HDC dc)
{
    ReleaseDC(nullptr, dc);
}

inline void ReleaseGdiObject(HGDIOBJ object)
{
    DeleteObject(object);
}

using UniqueHandle = UniqueOwner<NullInvalidTraits<HANDLE, &CloseHandle>>;
using UniqueFile = UniqueOwner<FileHandleTraits>;
using UniqueKey = UniqueOwner<NullInvalidTraits<HKEY, &RegCloseKey>>;
using UniqueModule = UniqueOwner<NullInvalidTraits<HMODULE, &FreeLibrary>>;
using UniqueFont = UniqueOwner<NullInvalidTraits<HFONT, &ReleaseGdiObject>>;
using UniqueBrush = UniqueOwner<NullInvalidTraits<HBRUSH, &ReleaseGdiObject>>;
using UniqueScreenDc = UniqueOwner<NullInvalidTraits<HDC, &ReleaseScreenDc>>;
using UniqueMenu = UniqueOwner<NullInvalidTraits<HMENU, &DestroyMenu>>;
using UniqueIcon = UniqueOwner<NullInvalidTraits<HICON, &DestroyIcon>>;

// One COM interface reference.
template <class T>
struct ComTraits {
    using Handle = T*;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle pointer) { pointer->Release(); }
};

template <class T>
class ComPtr : public UniqueOwner<ComTraits<T>> {
public:
    using UniqueOwner<ComTraits<T>>::UniqueOwner;
    T* operator->() const { return this->get(); }
    // For creators that hand the interface out as void**.
    void** put_void() { return reinterpret_cast<void**>(this->put()); }
};

// Move-only owners for the handles the program creates: each releases its
// handle exactly once with the function that matches how it was made.
#pragma once

#include <windows.h>

template <typename Handle, auto Release>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other) {
            reset(other.m_handle);
            other.m_handle = nullptr;
        }
        return *this;
    }

    Handle get() const { return m_handle; }
    // For creators that hand the handle out through a pointer.
    Handle* put()
    {
        reset();
        return &m_handle;
    }
    void reset(Handle handle = nullptr)
    {
        if (m_handle)
            Release(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = nullptr;
};

using UniqueMenu = UniqueHandle<HMENU, &DestroyMenu>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteObject>;
using UniqueKey = UniqueHandle<HKEY, &RegCloseKey>;

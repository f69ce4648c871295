// KRN_EXECORE::UnhandledException: a crash report (a short text and a
// minidump) in %LOCALAPPDATA%\Orvane\<app>\, then one message to the user.
// It runs in a process that has just failed, so it allocates nothing of its
// own and trusts no pointer from the exception without copying it first.
#include "krn_execore.h"

#include <dbghelp.h>
#include <shlobj.h>
#include <strsafe.h>

#include <cstdarg>

namespace {

// The folder below the local application data folder that holds each application's report folder.
constexpr wchar_t kMakerFolder[] = L"Orvane";
// How many names CreateReportText tries: the bare timestamp, then the suffixes -2 to -100; after
// that no report text is written.
constexpr int kMaxNameAttempts = 100;

// The exception as far as it could be read, with its chain cut off: the
// minidump writer follows every pointer it is given.
struct ExceptionCopy {
    // The copied record, context and pointers must stay together: CopyException points pointers at
    // record and context of this same object, so a copy of the struct would still point into the
    // original.
    EXCEPTION_RECORD record;
    CONTEXT context; // 16-byte aligned by its own declaration
    EXCEPTION_POINTERS pointers;
    // The minidump gets exception information only when both flags are true.
    bool hasRecord;
    bool hasContext;
};

// ReadProcessMemory on our own process fails instead of faulting on an
// address that is not readable.
bool ReadOwnMemory(const void* address, void* target, size_t size)
{
    // A partial read counts as a failure, as does a null address, which is never passed to the
    // call.
    SIZE_T copied = 0;
    return address && ReadProcessMemory(GetCurrentProcess(), address, target, size, &copied) && copied == size;
}

void CopyException(const EXCEPTION_POINTERS* source, ExceptionCopy* copy)
{
    copy->hasRecord = false;
    copy->hasContext = false;
    // Set before any read, so even an unreadable source leaves pointers aimed at the copy's own
    // storage and never at the process's memory.
    copy->pointers.ExceptionRecord = &copy->record;
    copy->pointers.ContextRecord = &copy->context;
    EXCEPTION_POINTERS pointers = {};
    // When the pointers themselves cannot be read, both flags stay false.
    if (!ReadOwnMemory(source, &pointers, sizeof(pointers)))
        return;
    copy->hasRecord = ReadOwnMemory(pointers.ExceptionRecord, &copy->record, sizeof(copy->record));
    if (copy->hasRecord) {
        // Cutting the chain keeps the dump writer from following a nested record that was never
        // copied.
        copy->record.ExceptionRecord = nullptr;
        // A damaged count above the array's size would make DescribeException print past
        // ExceptionInformation; it is clamped to the array's length.
        if (copy->record.NumberParameters > EXCEPTION_MAXIMUM_PARAMETERS)
            copy->record.NumberParameters = EXCEPTION_MAXIMUM_PARAMETERS;
    }
    // Read on its own: a readable record with an unreadable context still gets described in the
    // text.
    copy->hasContext = ReadOwnMemory(pointers.ContextRecord, &copy->context, sizeof(copy->context));
}

// A text that grows inside a fixed buffer; what does not fit is cut.
struct TextBuffer {
    wchar_t text[4096];
    // Characters written so far, without the terminating null; the caller sets it to zero, as the
    // struct has no constructor.
    size_t length;
};

void Append(TextBuffer* buffer, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    wchar_t* end = nullptr;
    size_t remaining = 0;
    // Writes what fits and cuts the rest; end then points at the terminating null either way, so a
    // full buffer takes no more text.
    StringCchVPrintfExW(buffer->text + buffer->length, ARRAYSIZE(buffer->text) - buffer->length, &end,
                        &remaining, STRSAFE_IGNORE_NULLS, format, args);
    va_end(args);
    // The length follows the end pointer: at length 10, appending "abc" leaves end at text + 13
    // and length 13.
    buffer->length = static_cast<size_t>(end - buffer->text);
}

bool IsFolder(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // A missing path gives INVALID_FILE_ATTRIBUTES; a file of that name is not a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const wchar_t* path)
{
    // A folder made by an earlier report counts as success.
    return CreateDirectoryW(path, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The user's local application data folder: %LOCALAPPDATA% as the session has
// it (so a redirected profile is honoured), else the shell's answer.
bool FindLocalAppData(wchar_t* path, size_t capacity)
{
    // Zero means unset; a value too long for the buffer returns the size it needs, which is not
    // below capacity, so it is rejected.
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", path, static_cast<DWORD>(capacity));
    if (length > 0 && length < capacity && IsFolder(path))
        return true;
    // SHGetFolderPathW needs a MAX_PATH buffer; CSIDL_FLAG_CREATE makes the folder when it is
    // missing.
    return capacity >= MAX_PATH && SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE,
                                                              nullptr, SHGFP_TYPE_CURRENT, path));
}

// Creates ...\Orvane\<app>; returns false when any part fails or does not fit.
bool PrepareReportFolder(const wchar_t* internalName, wchar_t* folder, size_t capacity)
{
    wchar_t base[MAX_PATH];
    if (!FindLocalAppData(base, ARRAYSIZE(base)))
        return false;
    // The maker's folder is made first, because CreateDirectoryW creates only the last part of a
    // path.
    if (FAILED(StringCchPrintfW(folder, capacity, L"%ls\\%ls", base, kMakerFolder)) || !CreateFolder(folder))
        return false;
    // With an empty internal name, reports go directly into the maker's folder.
    if (internalName[0] == L'\0')
        return true;
    return SUCCEEDED(StringCchPrintfW(folder, capacity, L"%ls\\%ls\\%ls", base, kMakerFolder, internalName)) &&
           CreateFolder(folder);
}

// Opens a new report text named after the time; never replaces an older
// report. `basePath` receives the path without extension, for the minidump.
UniqueFile CreateReportText(const wchar_t* folder, const SYSTEMTIME& now, wchar_t* basePath, size_t capacity)
{
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        wchar_t suffix[8] = L"";
        // The first attempt has no suffix; the second yields crash-<time>-2, and so on.
        if (attempt > 1)
            StringCchPrintfW(suffix, ARRAYSIZE(suffix), L"-%d", attempt);
        wchar_t textPath[MAX_PATH];
        // basePath gets the name without extension so the minidump can share it; a path that does
        // not fit ends the search with no file.
        if (FAILED(StringCchPrintfW(basePath, capacity, L"%ls\\crash-%04u%02u%02u-%02u%02u%02u-%03u%ls", folder,
                                    now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                    now.wMilliseconds, suffix)) ||
            FAILED(StringCchPrintfW(textPath, ARRAYSIZE(textPath), L"%ls.txt", basePath)))
            return UniqueFile();
        // CREATE_NEW fails with ERROR_FILE_EXISTS instead of overwriting an older report of the
        // same millisecond.
        UniqueFile file(CreateFileW(textPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                         nullptr));
        // Any failure other than a taken name ends the search, returning the empty handle.
        if (file || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return UniqueFile();
}

using MiniDumpWriteDumpFunction = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE,
                                                PMINIDUMP_EXCEPTION_INFORMATION,
                                                PMINIDUMP_USER_STREAM_INFORMATION,
                                                PMINIDUMP_CALLBACK_INFORMATION);

// Writes basePath.dmp; returns 0 or the error that stopped it. dbghelp comes
// from the system folder by its full path, never from the program's folder.
DWORD WriteMinidump(const wchar_t* basePath, ExceptionCopy* exception)
{
    wchar_t systemFolder[MAX_PATH];
    wchar_t libraryPath[MAX_PATH];
    // A return at or above the buffer size is the size the path would need, so the folder did not
    // fit.
    const UINT length = GetSystemDirectoryW(systemFolder, ARRAYSIZE(systemFolder));
    if (length == 0 || length >= ARRAYSIZE(systemFolder) ||
        FAILED(StringCchPrintfW(libraryPath, ARRAYSIZE(libraryPath), L"%ls\\dbghelp.dll", systemFolder)))
        return ERROR_PATH_NOT_FOUND;
    // Loaded by its full path; with this flag its own dependencies are searched from the system
    // folder too.
    UniqueModule dbghelp(LoadLibraryExW(libraryPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!dbghelp)
        return GetLastError();
    const auto writeDump = reinterpret_cast<MiniDumpWriteDumpFunction>(
        reinterpret_cast<void*>(GetProcAddress(dbghelp.get(), "MiniDumpWriteDump")));
    if (!writeDump)
        return GetLastError();

    wchar_t dumpPath[MAX_PATH];
    if (FAILED(StringCchPrintfW(dumpPath, ARRAYSIZE(dumpPath), L"%ls.dmp", basePath)))
        return ERROR_FILENAME_EXCED_RANGE;
    // The dump file is opened with sharing 0, so it must be closed before DeleteFileW can remove
    // it.
    UniqueFile dump(CreateFileW(dumpPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    if (!dump)
        return GetLastError();

    MINIDUMP_EXCEPTION_INFORMATION info = {};
    // The thread running the handler; the dump writer finds its stack by this id.
    info.ThreadId = GetCurrentThreadId();
    info.ExceptionPointers = &exception->pointers;
    // The pointers lie in this process: the dump writer reads the copy directly.
    info.ClientPointers = FALSE;
    // Without both parts the dump is written with no exception information instead of half a copy.
    const bool withException = exception->hasRecord && exception->hasContext;
    if (!writeDump(GetCurrentProcess(), GetCurrentProcessId(), dump.get(), MiniDumpNormal,
                   withException ? &info : nullptr, nullptr, nullptr)) {
        // GetLastError may still be zero after a failure; ERROR_WRITE_FAULT keeps zero meaning
        // success for the caller.
        const DWORD error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        dump.reset();
        DeleteFileW(dumpPath); // half a dump would only mislead whoever reads the report
        return error;
    }
    return 0;
}

void DescribeException(TextBuffer* report, const ExceptionCopy& exception)
{
    if (!exception.hasRecord) {
        Append(report, L"Exception record: not readable\r\n");
        return;
    }
    const EXCEPTION_RECORD& record = exception.record;
    Append(report, L"Exception code:   0x%08lX\r\n", record.ExceptionCode);
    Append(report, L"Address:          0x%p\r\n", record.ExceptionAddress);
    HMODULE module = nullptr;
    wchar_t modulePath[MAX_PATH];
    // FROM_ADDRESS takes the pointer as an address inside a module; UNCHANGED_REFCOUNT takes no
    // reference, so nothing has to be freed.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(record.ExceptionAddress), &module) &&
        GetModuleFileNameW(module, modulePath, ARRAYSIZE(modulePath)) > 0) {
        // A module handle is its load address, so this is the fault's offset within the module's
        // image.
        const ULONG_PTR offset =
            reinterpret_cast<ULONG_PTR>(record.ExceptionAddress) - reinterpret_cast<ULONG_PTR>(module);
        Append(report, L"Module:           %ls + 0x%I64X\r\n", modulePath, static_cast<unsigned long long>(offset));
    } else {
        Append(report, L"Module:           none\r\n");
    }
    // For an access violation the first parameter is the kind of access and the second the address
    // that faulted.
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        // 0 is a read, 1 a write, 8 an execution prevented by data execution prevention; any other
        // kind reads as using.
        const wchar_t* access = kind == 0 ? L"reading" : kind == 1 ? L"writing" : kind == 8 ? L"executing" : L"using";
        Append(report, L"Access violation: %ls address 0x%p\r\n", access,
               reinterpret_cast<void*>(record.ExceptionInformation[1]));
    }
    if (record.NumberParameters > 0) {
        Append(report, L"Parameters:      ");
        // NumberParameters was clamped in CopyException, so the loop stays within
        // ExceptionInformation.
        for (DWORD i = 0; i < record.NumberParameters; ++i)
            Append(report, L" 0x%I64X", static_cast<unsigned long long>(record.ExceptionInformation[i]));
        Append(report, L"\r\n");
    }
}

bool WriteUtf8(HANDLE file, const TextBuffer& report)
{
    // Three UTF-8 bytes suffice per UTF-16 unit (a surrogate pair takes four bytes for two units),
    // plus the three of the byte order mark.
    char bytes[3 + 3 * ARRAYSIZE(TextBuffer::text)] = "\xEF\xBB\xBF"; // BOM, so editors pick UTF-8
    // An empty report converts to zero bytes, which counts as a failure below.
    const int size = WideCharToMultiByte(CP_UTF8, 0, report.text, static_cast<int>(report.length), bytes + 3,
                                         static_cast<int>(sizeof(bytes) - 3), nullptr, nullptr);
    DWORD written = 0;
    // A short write counts as a failure, so the report is then called unsaved.
    return size > 0 && WriteFile(file, bytes, static_cast<DWORD>(size + 3), &written, nullptr) &&
           written == static_cast<DWORD>(size + 3);
}

} // namespace

long KRN_EXECORE::UnhandledException(EXCEPTION_POINTERS* exceptionInfo)
{
    // The copy lives on the stack: nothing is allocated after the crash.
    ExceptionCopy exception;
    CopyException(exceptionInfo, &exception);
    SYSTEMTIME now;
    // Taken once, so the file name and the time in the text agree.
    GetLocalTime(&now);

    wchar_t folder[MAX_PATH];
    wchar_t basePath[MAX_PATH];
    bool saved = false;
    if (PrepareReportFolder(m_internalName, folder, ARRAYSIZE(folder))) {
        UniqueFile text = CreateReportText(folder, now, basePath, ARRAYSIZE(basePath));
        if (text) {
            // Written before the text, so the text can tell whether the minidump exists.
            const DWORD dumpError = WriteMinidump(basePath, &exception);
            TextBuffer report;
            report.length = 0;
            Append(&report, L"%ls stopped because of an error.\r\n\r\n", m_fullName);
            Append(&report, L"Time:             %04u-%02u-%02u %02u:%02u:%02u.%03u (local time)\r\n", now.wYear,
                   now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
            Append(&report, L"Version:          %ls\r\n", m_fullVersion);
            Append(&report, L"Process, thread:  %lu, %lu\r\n", GetCurrentProcessId(), GetCurrentThreadId());
            DescribeException(&report, exception);
            if (dumpError == 0)
                Append(&report, L"Minidump:         %ls.dmp\r\n", basePath);
            else
                Append(&report, L"Minidump:         not written (error %lu)\r\n", dumpError);
            // Saved depends on the text alone: a failed minidump is only noted inside the text.
            saved = WriteUtf8(text.get(), report);
        }
    }

    // With no name, the message still reads as a sentence.
    const wchar_t* name = m_name[0] ? m_name : L"The program";
    // Room for the text and a full path; StringCchPrintfW cuts a longer message instead of
    // overrunning.
    wchar_t message[512 + MAX_PATH];
    if (saved)
        StringCchPrintfW(message, ARRAYSIZE(message),
                         L"%ls stopped because of an error.\n\nA report of the error was saved in:\n%ls", name,
                         folder);
    else
        StringCchPrintfW(message, ARRAYSIZE(message),
                         L"%ls stopped because of an error.\n\nA report of the error could not be saved.", name);
    // Blocks until the user answers; MB_SETFOREGROUND brings the box up in front of other
    // programs.
    MessageBoxW(nullptr, message, m_fullName, MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
    // The value that tells the exception dispatcher to run the handler instead of searching
    // further.
    return EXCEPTION_EXECUTE_HANDLER;
}

/*
 * Steps the volume of one application rather than of the whole output. StepApplicationAt takes the
 * root window under a point and its process, and StepApplicationOfProcess gathers that process and
 * its descendants from a toolhelp snapshot. It then steps every audio session of the default
 * render endpoint that one of them owns. The first session stepped gives the reported percent and
 * a name, taken from the file description, the session's display name or the image file name, in
 * that order. COM is held only for the length of the call.
 */
#include "windows/volume/app_volume.h"

#include <windows.h>
#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>

#include "core/volume/level_step.h"
#include "windows/handles/handle_owners.h"
#include "windows/handles/system_library.h"
#include "windows/volume/system_mixer.h"

namespace {

// COM on the calling thread for the length of one step; the volume thread
// has it already, which this then leaves as it was.
class ComForThisCall {
public:
    // S_FALSE (COM already initialized on this thread in this apartment) also counts as SUCCEEDED,
    // so the CoUninitialize in the destructor balances it; RPC_E_CHANGED_MODE fails and is left
    // alone.
    ComForThisCall() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComForThisCall()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }
    ComForThisCall(const ComForThisCall&) = delete;
    ComForThisCall& operator=(const ComForThisCall&) = delete;

private:
    HRESULT m_result;
};

// Frees strings that COM allocates for the caller, such as the one GetDisplayName returns, when a
// TaskString goes out of scope.
void FreeTaskString(wchar_t* text)
{
    CoTaskMemFree(text);
}
using TaskString = UniqueOwner<NullInvalidTraits<wchar_t*, &FreeTaskString>>;

struct SnapshotEntry {
    ProcessEntry process;
    std::wstring exeFile; // the snapshot's file name, for when the path cannot be asked
};

// Empty when no snapshot can be taken; ProcessFamily then returns only the root itself.
std::vector<SnapshotEntry> SnapshotProcesses()
{
    std::vector<SnapshotEntry> entries;
    UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return entries;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        SnapshotEntry kept;
        kept.process.id = entry.th32ProcessID;
        kept.process.parent = entry.th32ParentProcessID;
        kept.exeFile = entry.szExeFile;
        entries.push_back(std::move(kept));
    }
    return entries;
}

// The creation time as one 64-bit count of 100-ns ticks; 0 when the process cannot be opened or
// queried, which ProcessFamily reads as unknown and does not test.
ULONGLONG CreationTime(DWORD processId)
{
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    FILETIME created, exited, kernel, user;
    if (!process || !GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return 0;
    return ULARGE_INTEGER{{created.dwLowDateTime, created.dwHighDateTime}}.QuadPart;
}

// The family from the snapshot; creation times are asked only of the members
// found without them, not of every process of the desktop.
std::vector<DWORD> FamilyOf(DWORD root, std::vector<SnapshotEntry>& snapshot)
{
    std::vector<ProcessEntry> processes;
    for (const SnapshotEntry& entry : snapshot)
        processes.push_back(entry.process);
    // The first pass runs without times and finds the candidates. The second pass repeats the
    // search with their times and drops any process created before the process that holds its
    // parent's id, because that parent id now names a newer process.
    const std::vector<DWORD> candidates = ProcessFamily(root, processes);
    for (ProcessEntry& process : processes)
        if (std::find(candidates.begin(), candidates.end(), process.id) != candidates.end())
            process.created = CreationTime(process.id);
    return ProcessFamily(root, processes);
}

std::wstring ImagePath(DWORD processId)
{
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    // 520 characters; a longer path fails the query, and NameOf then falls back to the snapshot's
    // file name.
    wchar_t path[MAX_PATH * 2];
    DWORD length = static_cast<DWORD>(sizeof(path) / sizeof(path[0]));
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length))
        return {};
    return std::wstring(path, length);
}

// From the system folder's version.dll (not imported: see system_library.h).
struct VersionInfo {
    DWORD(WINAPI* size)(LPCWSTR, LPDWORD) = nullptr;
    BOOL(WINAPI* read)(LPCWSTR, DWORD, DWORD, LPVOID) = nullptr;
    BOOL(WINAPI* query)(LPCVOID, LPCWSTR, LPVOID*, PUINT) = nullptr;
};

const VersionInfo& SystemVersionInfo()
{
    // Loaded once per process, on the first call; a function the library lacks stays null, and
    // FileDescription then returns empty.
    static const VersionInfo info = [] {
        VersionInfo loaded;
        loaded.size = SystemFunction<decltype(loaded.size)>(L"version.dll", "GetFileVersionInfoSizeW");
        loaded.read = SystemFunction<decltype(loaded.read)>(L"version.dll", "GetFileVersionInfoW");
        loaded.query = SystemFunction<decltype(loaded.query)>(L"version.dll", "VerQueryValueW");
        return loaded;
    }();
    return info;
}

std::wstring FileDescription(const std::wstring& path)
{
    const VersionInfo& api = SystemVersionInfo();
    if (path.empty() || !api.size || !api.read || !api.query)
        return {};
    DWORD ignored = 0;
    const DWORD size = api.size(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<BYTE> block(size);
    if (!api.read(path.c_str(), 0, size, block.data()))
        return {};
    // The first translation the file declares, else US English in Unicode.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation translation{0x0409, 0x04B0};
    void* found = nullptr;
    UINT length = 0;
    if (api.query(block.data(), L"\\VarFileInfo\\Translation", &found, &length) && found &&
        length >= sizeof(Translation))
        translation = *static_cast<const Translation*>(found);
    wchar_t key[64];
    // For example, language 0x0407 with code page 0x04B0 gives the key
    // \StringFileInfo\040704b0\FileDescription.
    wsprintfW(key, L"\\StringFileInfo\\%04x%04x\\FileDescription", translation.language, translation.codePage);
    if (!api.query(block.data(), key, &found, &length) || !found || length == 0)
        return {};
    const auto* text = static_cast<const wchar_t*>(found);
    // Bounded by the reported length, so a value without a terminator is not read past its end.
    return std::wstring(text, wcsnlen(text, length));
}

std::wstring Trimmed(const std::wstring& text)
{
    // For example, "  Player \n" becomes "Player", and text made only of blanks becomes empty.
    const size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

std::wstring SessionDisplayName(IAudioSessionControl2* control)
{
    TaskString name;
    // A failed call or no name gives empty, and ChooseAppName moves on to the image path.
    if (FAILED(control->GetDisplayName(name.put())) || !name)
        return {};
    // "@file,-id" names a resource, which is no name to show as it is.
    if (name.get()[0] == L'@')
        return {};
    return name.get();
}

std::wstring NameOf(DWORD processId, IAudioSessionControl2* control, const std::vector<SnapshotEntry>& snapshot)
{
    std::wstring path = ImagePath(processId);
    if (path.empty())
        for (const SnapshotEntry& entry : snapshot)
            if (entry.process.id == processId)
                path = entry.exeFile;
    std::wstring name = ChooseAppName(FileDescription(path), SessionDisplayName(control), path);
    // Nothing at all to go by: the process id, never an empty name.
    return name.empty() ? L"#" + std::to_wstring(processId) : name;
}

ComPtr<IAudioSessionEnumerator> DefaultEndpointSessions()
{
    // Each failure returns an empty pointer, and the caller treats that as no sessions.
    ComPtr<IAudioSessionEnumerator> sessions;
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CreateDeviceEnumerator(enumerator.put())) || !enumerator)
        return sessions;
    ComPtr<IMMDevice> device;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put())) || !device)
        return sessions;
    ComPtr<IAudioSessionManager2> manager;
    if (FAILED(device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_INPROC_SERVER, nullptr,
                                manager.put_void())) ||
        !manager)
        return sessions;
    if (FAILED(manager->GetSessionEnumerator(sessions.put())))
        sessions.reset();
    return sessions;
}

// One step of the session's own level; the new level in percent, or below 0
// when the session would not be read or written.
double StepSession(IAudioSessionControl2* control, bool up, double step)
{
    ComPtr<ISimpleAudioVolume> volume;
    if (FAILED(control->QueryInterface(__uuidof(ISimpleAudioVolume), volume.put_void())) || !volume)
        return -1;
    float level = 0;
    if (FAILED(volume->GetMasterVolume(&level)))
        return -1;
    // A session's level stops at full, so the output's rule keeps it in 0..100.
    const double target = StepLevelPercent(static_cast<double>(level) * 100.0, step, up);
    if (FAILED(volume->SetMasterVolume(static_cast<float>(target / 100.0), nullptr)))
        return -1;
    return target;
}

} // namespace

// The root plus every process whose parent chain, by parent id, leads to it. Root 0 gives an empty
// list. Entries with id 0, entries that are their own parent and ids already present are skipped.
std::vector<DWORD> ProcessFamily(DWORD root, const std::vector<ProcessEntry>& processes)
{
    std::vector<DWORD> family;
    if (root == 0)
        return family;
    family.push_back(root);
    auto createdOf = [&](DWORD id) -> ULONGLONG {
        for (const ProcessEntry& process : processes)
            if (process.id == id)
                return process.created;
        return 0;
    };
    // Grown until nothing more joins: a snapshot lists children before their
    // parents as often as after.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcessEntry& process : processes) {
            if (process.id == 0 || process.id == process.parent ||
                std::find(family.begin(), family.end(), process.id) != family.end() ||
                std::find(family.begin(), family.end(), process.parent) == family.end())
                continue;
            const ULONGLONG parentCreated = createdOf(process.parent);
            // Applied only when both times are known (nonzero); an unknown time lets the process
            // join.
            if (process.created != 0 && parentCreated != 0 && process.created < parentCreated)
                continue;
            family.push_back(process.id);
            grew = true;
        }
    }
    return family;
}

// Uses the first non-blank source: the description, then the display name, then the file name of
// the path without a case-insensitive ".exe".
std::wstring ChooseAppName(const std::wstring& description, const std::wstring& displayName,
                           const std::wstring& imagePath)
{
    std::wstring name = Trimmed(description);
    if (!name.empty())
        return name;
    name = Trimmed(displayName);
    if (!name.empty())
        return name;
    const size_t slash = imagePath.find_last_of(L"\\/");
    name = slash == std::wstring::npos ? imagePath : imagePath.substr(slash + 1);
    // For example, "C:\Apps\Player.EXE" gives "Player.EXE" and then "Player"; a name of just
    // ".exe" is kept, since it is not longer than 4.
    if (name.size() > 4) {
        std::wstring ending = name.substr(name.size() - 4);
        std::transform(ending.begin(), ending.end(), ending.begin(), [](wchar_t c) { return std::towlower(c); });
        if (ending == L".exe")
            name.resize(name.size() - 4);
    }
    return Trimmed(name);
}

AppStepResult StepApplicationOfProcess(DWORD processId, bool up, double step)
{
    AppStepResult result;
    // Process 0, which StepApplicationAt passes when no window is found, steps nothing.
    if (processId == 0)
        return result;
    // Declared before every ComPtr of this function, so all of them are released before the
    // destructor uninitializes COM.
    ComForThisCall com;
    ComPtr<IAudioSessionEnumerator> sessions = DefaultEndpointSessions();
    int count = 0;
    if (!sessions || FAILED(sessions->GetCount(&count)) || count <= 0)
        return result;
    // Taken only once there are sessions to match, so a silent endpoint costs no snapshot.
    std::vector<SnapshotEntry> snapshot = SnapshotProcesses();
    std::vector<DWORD> family = FamilyOf(processId, snapshot);
    for (int i = 0; i < count; ++i) {
        ComPtr<IAudioSessionControl> session;
        if (FAILED(sessions->GetSession(i, session.put())) || !session)
            continue;
        ComPtr<IAudioSessionControl2> control;
        if (FAILED(session->QueryInterface(__uuidof(IAudioSessionControl2), control.put_void())) || !control)
            continue;
        // A session of several processes answers with a success code of its
        // own: it belongs to no one application.
        DWORD owner = 0;
        if (control->GetProcessId(&owner) != S_OK ||
            std::find(family.begin(), family.end(), owner) == family.end())
            continue;
        AudioSessionState state = AudioSessionStateInactive;
        // When GetState fails, the state stays inactive and the session is still stepped.
        if (SUCCEEDED(control->GetState(&state)) && state == AudioSessionStateExpired)
            continue;
        const double level = StepSession(control.get(), up, step);
        // Every matching session is stepped, but only the first one that succeeds sets the percent
        // and name; failed steps count for nothing.
        if (level < 0 || result.found)
            continue;
        result.found = true;
        result.percent = level;
        result.name = NameOf(owner, control.get(), snapshot);
    }
    return result;
}

AppStepResult StepApplicationAt(POINT point, bool up, double step)
{
    // No window, no root or a failed lookup leaves processId at 0, and nothing is stepped.
    HWND window = WindowFromPoint(point);
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    DWORD processId = 0;
    if (root)
        GetWindowThreadProcessId(root, &processId);
    return StepApplicationOfProcess(processId, up, step);
}

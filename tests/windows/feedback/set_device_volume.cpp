// Another program that changes the output volume: writes the pair given as its
// argument to the first wave-output device and exits 0 when it was accepted.
#include <windows.h>
#include <mmsystem.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    const DWORD pair = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    return waveOutSetVolume(reinterpret_cast<HWAVEOUT>(0), pair) == MMSYSERR_NOERROR ? 0 : 1;
}

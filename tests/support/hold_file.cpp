// Holds a file open the way a backup tool or a virus scanner does (others may read it, but
// neither write, replace nor delete it) until it is ended, for tests of the Windows program.
// Prints "held" once the file is open; lets it go after MILLISECONDS when given.
//   tresmon_hold_file.exe PATH [MILLISECONDS]
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 2 || argc > 3) return 2;
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(argc == 3 ? static_cast<DWORD>(_wtoi(argv[2])) : INFINITE);
    CloseHandle(file);
    return 0;
}

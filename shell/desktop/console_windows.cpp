// The Windows program's console, log file and command line (windows_host.h).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/desktop/windows_host.h"

namespace {

constexpr DWORD kLogLimitBytes = 64 * 1024;

struct LogFile {
    std::wstring path;
    bool open;
};

LogFile logFile{};

void (*sessionEnds)() = nullptr;

LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENDSESSION && wParam != 0 && sessionEnds != nullptr) {
        sessionEnds();
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Points the C run time's stream and the process's handle at the console.
void PointAtConsole(FILE* stream, DWORD standard) {
    if (_wfreopen(L"CONOUT$", L"w", stream) != nullptr) {
        std::setvbuf(stream, nullptr, _IONBF, 0);
        SetStdHandle(standard, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
    }
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                          static_cast<int>(text.size()), nullptr, 0);
    if (units <= 0) {
        return {};
    }
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), units);
    return wide;
}

std::string WideToUtf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int bytes =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return {};
    }
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

std::vector<std::string> WideCommandLine() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return args;
    }
    for (int i = 0; i < count; ++i) {
        args.push_back(WideToUtf8(wide[i]));
    }
    LocalFree(wide);
    return args;
}

bool AttachToParentConsole() {
    // Output that is already going somewhere (a file, a pipe, the terminal
    // wine runs in) is left so; the C run time is already bound to it.
    if (Usable(GetStdHandle(STD_OUTPUT_HANDLE)) && Usable(GetStdHandle(STD_ERROR_HANDLE))) {
        return true;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
        return false;
    }
    // The console prints UTF-8 as it comes.
    SetConsoleOutputCP(CP_UTF8);
    PointAtConsole(stdout, STD_OUTPUT_HANDLE);
    PointAtConsole(stderr, STD_ERROR_HANDLE);
    return true;
}

bool OpenLogFile(const std::string& folder) {
    std::wstring path = Utf8ToWide(folder);
    if (path.empty()) {
        return false;
    }
    if (path.back() != L'\\' && path.back() != L'/') {
        path += L'\\';
    }
    path += L"tindara.log";
    // Appended to, so that a second start (which only raises the first)
    // keeps what the first said; begun afresh once it has grown.
    WIN32_FILE_ATTRIBUTE_DATA info{};
    const bool large = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info) != 0 &&
                       (info.nFileSizeHigh != 0 || info.nFileSizeLow > kLogLimitBytes);
    if (_wfreopen(path.c_str(), large ? L"w" : L"a", stderr) == nullptr) {
        return false;
    }
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    // Descriptor 2 and the process's handle too, for what writes to them.
    _dup2(_fileno(stderr), 2);
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stderr))));
    logFile = LogFile{path, true};
    return true;
}

void CloseLogFile() {
    if (!logFile.open) {
        return;
    }
    std::fseek(stderr, 0, SEEK_END);
    const long size = std::ftell(stderr);
    std::fclose(stderr);
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
    if (size == 0) {
        DeleteFileW(logFile.path.c_str());
    }
    logFile = LogFile{};
}

void ShowMessageBox(const char* text) {
    const std::wstring wide = Utf8ToWide(text);
    MessageBoxW(nullptr, wide.c_str(), L"Tindara", MB_OK | MB_ICONINFORMATION);
}

void WatchSessionEnd(void (*onEnd)()) {
    sessionEnds = onEnd;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SessionWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"Tindara session";
    RegisterClassW(&windowClass);
    // Top-level (a message-only window hears no broadcast), never shown.
    CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                    windowClass.hInstance, nullptr);
}

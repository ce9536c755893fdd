// One running copy per user and session, on Windows: the first start holds a
// mutex in the session's namespace, named with the user's SID (so neither
// another session nor another user in this one is ever turned away), and a
// message-only window of the same name that hears second starts. A second
// start finds the mutex taken, lets the first come to the front and sends
// that window a registered message; the first answers it on its game thread,
// and only an answer counts (a hung first copy never gives one).
#include "shell/desktop/single_instance.h"

#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>

#include <string>

#include "shell/desktop/windows_host.h"

namespace {

// A second start gives the first copy this long in all to answer (a stopped
// or hung one never does), then starts on its own. The first may still be
// starting: a window not found yet is looked for again after a pause.
constexpr ULONGLONG kAnswerWithinMs = 1000;
constexpr DWORD kFindPauseMs = 50;
// What the first copy's window gives back for a request it heard.
constexpr LRESULT kRaiseAnswer = 0x54696E64;  // "Tind"
constexpr wchar_t kListenerClass[] = L"Tindara second starts";

struct Instance {
    HANDLE mutex;
    HWND listener;
    bool raiseAsked;
};

Instance instance{};

void Explain(std::string* why, const std::string& text) {
    if (why != nullptr) {
        *why = text;
    }
}

// Windows' own text for an error code, without its line end.
std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string said = length > 0 ? WideToUtf8(std::wstring(text, length)) : std::string{};
    LocalFree(text);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) {
        said.pop_back();
    }
    return said.empty() ? "error " + std::to_string(error) : said;
}

// The SID of the user a process runs as, as text ("S-1-5-21-..."); empty
// when it cannot be had.
std::wstring SidOfProcess(HANDLE process) {
    HANDLE token = nullptr;
    if (OpenProcessToken(process, TOKEN_QUERY, &token) == 0) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::wstring sid;
    std::string buffer(size, '\0');
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0) {
        wchar_t* text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text) !=
            0) {
            sid = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return sid;
}

// Whether the window's process runs as this user: only a copy of this user's
// hears where this user is.
bool SameUser(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process == nullptr) {
        return false;
    }
    const std::wstring theirs = SidOfProcess(process);
    CloseHandle(process);
    return !theirs.empty() && theirs == SidOfProcess(GetCurrentProcess());
}

// On the game thread, when it looks at its sent messages.
LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == RaiseMessageId()) {
        instance.raiseAsked = true;
        return kRaiseAnswer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The window second starts send to, named as the mutex: message-only, so it
// needs no display, is never shown and hears no broadcast.
HWND MakeListener(const std::wstring& name) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ListenerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kListenerClass;
    RegisterClassW(&windowClass);  // fails harmlessly when registered already
    return CreateWindowExW(0, kListenerClass, name.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

}  // namespace

// Windows has no runtime folder: the "directory" is the mutex's name in the
// session's namespace, which needs no folder at all.
std::string InstanceDirectoryFor(const char*, const std::string&, std::string* why) {
    const std::wstring sid = SidOfProcess(GetCurrentProcess());
    if (sid.empty()) {
        Explain(why, "this user's SID cannot be had: " + ErrorText(GetLastError()));
        return {};
    }
    return "Local\\Tindara-" + WideToUtf8(sid);
}

std::string InstanceDirectory(std::string* why) { return InstanceDirectoryFor(nullptr, {}, why); }

InstanceClaim ClaimSingleInstance(const std::string& directory, std::string* why) {
    if (directory.empty()) {
        return INSTANCE_UNKNOWN;
    }
    const std::wstring name = Utf8ToWide(directory);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        Explain(why, "cannot make the mutex " + directory + ": " + ErrorText(GetLastError()));
        return INSTANCE_UNKNOWN;
    }
    // The mutex is not waited on: that it exists says that a copy runs (a
    // handle belongs to its process, so a copy that ended holds none).
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return INSTANCE_SECOND;
    }
    ReleaseSingleInstance();
    const HWND listener = MakeListener(name);
    if (listener == nullptr) {
        Explain(why,
                "cannot make the window that hears second starts: " + ErrorText(GetLastError()));
        CloseHandle(mutex);
        return INSTANCE_UNKNOWN;
    }
    instance.mutex = mutex;
    instance.listener = listener;
    return INSTANCE_FIRST;
}

bool SendRaiseRequest(const std::string& directory) {
    if (directory.empty()) {
        return false;
    }
    const std::wstring name = Utf8ToWide(directory);
    const ULONGLONG deadline = GetTickCount64() + kAnswerWithinMs;
    for (bool first = true; GetTickCount64() < deadline; first = false) {
        if (!first) {
            Sleep(kFindPauseMs);
        }
        const HWND listener = FindWindowExW(HWND_MESSAGE, nullptr, kListenerClass, name.c_str());
        if (listener == nullptr || !SameUser(listener)) {
            continue;
        }
        // This start came from the user, so it may hand the first the right
        // to come to the front, which Windows denies a program in the back.
        DWORD process = 0;
        GetWindowThreadProcessId(listener, &process);
        AllowSetForegroundWindow(process);
        const ULONGLONG now = GetTickCount64();
        const UINT left = now < deadline ? static_cast<UINT>(deadline - now) : 1;
        DWORD_PTR answer = 0;
        const bool answered =
            SendMessageTimeoutW(listener, RaiseMessageId(), 0, 0,
                                SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, left, &answer) != 0 &&
            static_cast<LRESULT>(answer) == kRaiseAnswer;
        return answered;
    }
    return false;
}

bool PollRaiseRequest() {
    if (instance.listener != nullptr) {
        // The requests sent so far, and nothing else of the queue: a sent
        // message is handled inside the peek, never waited for.
        MSG message{};
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    const bool asked = instance.raiseAsked;
    instance.raiseAsked = false;
    return asked;
}

void ReleaseSingleInstance() {
    if (instance.listener != nullptr) {
        DestroyWindow(instance.listener);
    }
    if (instance.mutex != nullptr) {
        CloseHandle(instance.mutex);
    }
    instance = Instance{};
}

uint32_t RaiseMessageId() {
    static const UINT id = RegisterWindowMessageW(L"Tindara: raise");
    return id;
}

// One running copy per user and session, on Windows: the first start holds a
// mutex in the session's namespace, named with the user's SID (so neither
// another session nor another user in this one is ever turned away); a
// second start finds it taken, lets the first come to the front, posts the
// first's window a registered message and ends. The window is found by the
// class SDL registers for the game (SDL_RegisterApp) and its title.
#include "shell/desktop/single_instance.h"

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <string>

#include "shell/desktop/windows_host.h"

namespace {

// A second start gives a first copy that has no window yet (still starting)
// this long in all, then starts on its own.
constexpr int kFindTries = 20;
constexpr DWORD kFindPauseMs = 50;

struct Instance {
    HANDLE mutex;
    bool raiseAsked;
};

Instance instance{};

// The user's SID as text ("S-1-5-21-..."), empty when it cannot be had.
std::wstring UserSid() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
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

}  // namespace

std::string InstanceDirectory() {
    const std::wstring sid = UserSid();
    return sid.empty() ? std::string{} : "Local\\Tindara-" + WideToUtf8(sid);
}

InstanceClaim ClaimSingleInstance(const std::string& directory) {
    if (directory.empty()) {
        return INSTANCE_UNKNOWN;
    }
    const std::wstring name = Utf8ToWide(directory);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return INSTANCE_UNKNOWN;
    }
    // The mutex is not waited on: that it exists says that a copy runs (a
    // handle belongs to its process, so a copy that ended holds none).
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return INSTANCE_SECOND;
    }
    ReleaseSingleInstance();
    instance.mutex = mutex;
    return INSTANCE_FIRST;
}

bool SendRaiseRequest(const std::string& directory) {
    if (directory.empty()) {
        return false;
    }
    const std::wstring className = Utf8ToWide(WINDOWS_CLASS_NAME);
    const std::wstring title = Utf8ToWide(WINDOWS_TITLE);
    for (int attempt = 0; attempt < kFindTries; ++attempt) {
        if (attempt > 0) {
            Sleep(kFindPauseMs);
        }
        const HWND window = FindWindowW(className.c_str(), title.c_str());
        if (window == nullptr) {
            continue;
        }
        // This start came from the user, so it may hand the first the right
        // to come to the front, which Windows denies a program in the back.
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        AllowSetForegroundWindow(process);
        return PostMessageW(window, RaiseMessageId(), 0, 0) != 0;
    }
    return false;
}

bool PollRaiseRequest() {
    const bool asked = instance.raiseAsked;
    instance.raiseAsked = false;
    return asked;
}

void ReleaseSingleInstance() {
    if (instance.mutex != nullptr) {
        CloseHandle(instance.mutex);
    }
    instance = Instance{};
}

uint32_t RaiseMessageId() {
    static const UINT id = RegisterWindowMessageW(L"Tindara: raise");
    return id;
}

void NoteRaiseMessage() { instance.raiseAsked = true; }

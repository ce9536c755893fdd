// What only the Windows build of the desktop program has: the command line in
// UTF-16, the console it may be started from, the log file when there is
// none, and the message a second start sends the first. Implemented in
// console_windows.cpp and single_instance_windows.cpp, which include
// <windows.h> and so keep away from shell/host.h (both declare GetTickCount
// and Sleep).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The window class SDL registers for the game's window, found by a second start.
inline constexpr char WINDOWS_CLASS_NAME[] = "QUILLET";
inline constexpr char WINDOWS_TITLE[] = "Tindara";

// The program's arguments as UTF-8, from the UTF-16 command line (argv of a
// Windows program is in the ANSI code page, which cannot hold every name).
std::vector<std::string> WideCommandLine();
// Converts between UTF-8 and UTF-16; empty when the text is not valid.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// A GUI program has no console of its own: when started from one, its
// output goes there. True when it did.
bool AttachToParentConsole();
// Points stderr at tindara.log in `folder` (UTF-8), made afresh.
bool OpenLogFile(const std::string& folder);
// Closes the log; one that nothing was written to goes again.
void CloseLogFile();
// A message box, for what must be said when there is no console.
void ShowMessageBox(const char* text);

// Calls `onEnd` on this thread when the Windows session ends (a hidden
// top-level window of its own hears it: SDL's message hook sees only posted
// messages, and the end of the session is sent). Windows may end the process
// as soon as that message has been answered.
void WatchSessionEnd(void (*onEnd)());

// The registered window message a second start sends the first.
uint32_t RaiseMessageId();

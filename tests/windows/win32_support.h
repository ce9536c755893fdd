// Win32 calls for the Windows tests, kept out of the test files themselves:
// <windows.h> and the game's host seam (through the fake host) both declare
// GetTickCount and Sleep. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts this test program again with `args`; 0 when it could not start.
uintptr_t StartSelf(const std::vector<std::string>& args);
// Ends it at once, as a kill from the task manager would.
void KillChild(uintptr_t child);
// Waits for it to end (at most `ms`); its exit code, or -1.
int WaitChild(uintptr_t child, uint32_t ms);

void PauseMicroseconds(uint32_t us);
bool SetReadOnly(const std::string& path, bool readOnly);
// The file opened as another program may open it: shared with nobody, so
// that no one else can open it while it is held; 0 when it cannot be.
uintptr_t HoldExclusively(const std::string& path);
void LetGo(uintptr_t held);
bool IsReadOnly(const std::string& path);
bool MakeHardLink(const std::string& link, const std::string& target);
// A file symbolic link; false when this system does not let the user make one.
bool MakeSymbolicLink(const std::string& link, const std::string& target);
bool IsSymbolicLink(const std::string& path);
// The names in a folder, as UTF-8, from FindFirstFileW.
std::vector<std::string> FolderNames(const std::string& folder);

// What the process's standard error handle receives between the two calls.
void BeginCapturingStandardError();
std::string EndCapturingStandardError();

// Makes the folder and those above it through the long form of its path
// (\\?\), so that it may be longer than MAX_PATH.
bool MakeFoldersLong(const std::string& path);
// Whether a file is there, looked at through the long form of its path.
bool FileExistsLong(const std::string& path);

// A mutex of this name, held until the process ends or the handle goes.
uintptr_t HoldMutex(const std::string& name);
void DropMutex(uintptr_t mutex);
// %APPDATA%, as the shell gives it.
std::string RoamingAppData();

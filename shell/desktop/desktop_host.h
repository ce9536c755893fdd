// The desktop host's side of the host seam (shell/host.h) and its controls.
#pragma once

#include <cstdint>

#include <string>

// Sets the folder of the best-score file, making it if need be; false (with
// errno) when it cannot be made or is not a folder we can use.
bool SetDataDirectory(const char* path);
// Makes the folder and those above it (mkdir -p); true when it exists at the
// end and can be looked into, else false with errno.
bool MakeDirectories(const char* path);
// No folder at all: the best score starts at the default and is not kept.
void SetNoDataDirectory();

// The per-user folder of the best score: $XDG_DATA_HOME/Tindara, else
// $HOME/.local/share/Tindara, else the account's home (from the password
// database) with .local/share/Tindara -- only absolute paths count. When the
// environment was not used as it stands, *note says why. Empty when there is
// no home at all.
std::string DataFolderFor(const char* xdgDataHome, const char* home, const char* accountHome,
                          std::string* note);
// The same for this process's environment and account.
std::string DefaultDataFolder(std::string* note);

// For tests: make HostAcquirePixels give nothing, as when memory runs out.
void SetPixelsRefusedForTest(bool refused);
// True when the game asked for its pixels and got none.
bool PixelsWereRefused();
// True while the game holds the pixels of HostAcquirePixels.
bool PixelsHeld();

// Presents seen so far (each one also refreshes the window).
int PresentCount();

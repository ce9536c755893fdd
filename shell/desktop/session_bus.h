// The desktop program never starts a D-Bus session bus of its own.
//
// SDL connects to the session bus whenever it starts a part of itself (for
// the screen saver and input methods). With no bus in the environment,
// libdbus then "autolaunches" one: it forks and runs dbus-launch, which
// leaves a bus daemon behind, or, where that cannot run, waits. The game
// needs no bus: on X11, SDL keeps the screen saver off through X itself.
#pragma once

// The session bus address to set before SDL starts, or nullptr to leave the
// environment as it is: only when no address is set (`address` null or
// empty) and there is no bus at the runtime folder's standard place
// (`busAtRuntimeFolder`), where libdbus would look first.
const char* SessionBusAddressToSet(const char* address, bool busAtRuntimeFolder);

// Applies it to this process's environment.
void KeepFromStartingASessionBus();

// One running copy per user. The first start holds a lock file and listens on
// a Unix socket beside it, in the user's runtime folder ($XDG_RUNTIME_DIR, or
// a folder of mode 0700 under /tmp); a second start finds the lock taken,
// asks the first over the socket to come to the front, and ends.
#pragma once

#include <string>

enum InstanceClaim {
    INSTANCE_FIRST,   // this process runs the game
    INSTANCE_SECOND,  // another one does
    INSTANCE_UNKNOWN, // no runtime folder or lock to be had: run alone
};

// The folder that holds the lock and the socket; empty when none is safe.
std::string InstanceDirectory();

InstanceClaim ClaimSingleInstance(const std::string& directory);
// From a second start: asks the first to come forward. True when it was heard.
bool SendRaiseRequest(const std::string& directory);
// From the first: answers waiting connections. True when one of them was a
// well-formed request from this user (anything else is dropped unread).
bool PollRaiseRequest();
// Gives up the lock and removes the socket.
void ReleaseSingleInstance();

// The request's exact bytes (tests send wrong ones).
inline constexpr char RAISE_REQUEST[] = "tindara: raise\n";

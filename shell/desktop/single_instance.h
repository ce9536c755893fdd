// One running copy per user. The first start holds a lock file and listens on
// a Unix socket beside it, in the user's runtime folder ($XDG_RUNTIME_DIR when
// it is the user's own and private, else a folder of mode 0700 under /tmp); a
// second start finds the lock taken, asks the first over the socket to come
// to the front, and ends. Neither ever waits on the other for long: a first
// copy that does not answer lets the second run on its own.
#pragma once

#include <string>

enum InstanceClaim {
    INSTANCE_FIRST,   // this process runs the game
    INSTANCE_SECOND,  // another one does
    INSTANCE_UNKNOWN, // no runtime folder or lock to be had: run alone
};

// The folder that holds the lock and the socket: `runtime` when it is the
// user's own and private, else FALLBACK_ROOT/tindara-UID, made if need be.
// Empty when none is safe, with *why saying what is wrong.
std::string InstanceDirectoryFor(const char* runtime, const std::string& fallbackRoot,
                                 std::string* why = nullptr);
// The same for $XDG_RUNTIME_DIR and /tmp.
std::string InstanceDirectory(std::string* why = nullptr);

// INSTANCE_UNKNOWN with *why when the lock cannot be had (and for an empty
// directory, whose *why InstanceDirectory gave).
InstanceClaim ClaimSingleInstance(const std::string& directory, std::string* why = nullptr);
// From a second start: asks the first to come forward. True when a copy of
// this user's answered that it heard; false after about a second without an
// answer (a stopped copy's socket still takes the call, and never answers).
bool SendRaiseRequest(const std::string& directory);
// From the first, on the game thread: takes what clients have sent so far,
// never waiting for more. True when one of them completed a well-formed
// request from this user, which is then answered; clients of other users are dropped unread, and
// one that has not finished within half a second is dropped.
bool PollRaiseRequest();
// For the message loop's one wait: the socket a second start calls (-1
// without one), and whether a call already taken is still being read (its
// own socket is not in that wait, so PollRaiseRequest must look at it).
int RaiseRequestFd();
bool RaiseRequestsOpen();
// Gives up the lock and removes the socket.
void ReleaseSingleInstance();

// The request's exact bytes (tests send wrong ones), and the answer's.
inline constexpr char RAISE_REQUEST[] = "tindara: raise\n";
inline constexpr char RAISE_ANSWER[] = "tindara: raised\n";

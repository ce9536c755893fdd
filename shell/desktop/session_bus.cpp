#include "shell/desktop/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// An address libdbus cannot connect to (it knows no such transport): the
// connection fails at once, with nothing forked or waited on.
constexpr const char* kNoBus = "disabled:";

bool BusAtRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        return false;
    }
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

const char* SessionBusAddressToSet(const char* address, bool busAtRuntimeFolder) {
    const bool addressSet = address != nullptr && address[0] != '\0';
    return addressSet || busAtRuntimeFolder ? nullptr : kNoBus;
}

void KeepFromStartingASessionBus() {
    const char* address =
        SessionBusAddressToSet(std::getenv("DBUS_SESSION_BUS_ADDRESS"), BusAtRuntimeFolder());
    if (address != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    }
}

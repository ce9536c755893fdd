/*
 * Probes for free descriptors by duplicating standard error, and reads the soft limit from the
 * system.
 */
#include "shell/desktop/descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>

bool FewerDescriptorsThan(int wanted) {
    // A larger request is tested only up to this many.
    constexpr int kMostAsked = 16;
    std::array<int, kMostAsked> opened{};
    int count = 0;
    bool fewer = false;
    while (count < wanted && count < kMostAsked) {
        const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) {
            fewer = errno == EMFILE || errno == ENFILE;
            break;
        }
        opened[count++] = fd;
    }
    // Closed only after counting; closed at once, a single free slot would serve every turn.
    for (int i = 0; i < count; ++i) {
        close(opened[i]);
    }
    return fewer;
}

long DescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return -1;
    }
    return static_cast<long>(limit.rlim_cur);
}

// Windows has no descriptor limit of the kind ulimit -n sets: handles run
// out only with the whole machine, and a start that finds no display says so
// as it is.
#include "shell/desktop/descriptors.h"

bool FewerDescriptorsThan(int) { return false; }

long DescriptorLimit() { return -1; }

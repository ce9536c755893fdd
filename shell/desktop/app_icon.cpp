/*
 * Gives out the icon's own pixel array, not a copy to free.
 */
#include "shell/desktop/app_icon.h"

#include "assets/icon.h"

const uint32_t* AppIcon32() { return appIcon32.data(); }

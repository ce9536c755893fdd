// The about box: a modal dialog sized to full screen, over the whole game
// area, drawn by shell/ui/about_box_draw, closed by its OK button, Enter,
// Escape or a pad's A or B. Its loop keeps delivering the main window's timer
// messages, so play goes on under it.
#pragma once

#include "shell/desktop/window.h"
#include "shell/ui/about_box_draw.h"

intptr_t AboutDialogProc(HostWindow dialog, uint32_t kind, uintptr_t wParam, intptr_t lParam);

// Runs a dialog with the given procedure until it ends; returns its result.
// The dialog gets MSG_INIT_DIALOG first; its procedure returns 1 for what it
// handled, 0 to leave it to the dialog's own handling (OK button, keys).
intptr_t DialogBoxModal(HostWindow owner, WindowProc dialogProc);
// Called by a dialog procedure to end its loop.
void EndDialog(HostWindow dialog, intptr_t result);

// For tests: where the open box and its OK button lie (screen pixels), and a
// call made after every message the dialog's loop delivers.
bool AboutBoxOpen();
ScreenRect AboutBoxRect();
ScreenRect AboutOkRect();
void SetDialogLoopHookForTest(void (*hook)());

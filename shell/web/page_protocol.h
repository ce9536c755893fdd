// What the page (shell/web/page/*.js) and the browser host say to each other,
// besides the screen's size (SCREEN_WIDTH x WINDOW_CLIENT_HEIGHT, the game
// area APPLICATION_AREA_HEIGHT rows of it) and the commands of shell/game.h.
// The page writes the same numbers as constants of its own;
// tests/web_protocol_test.cpp holds the two against each other.
#pragma once

// WebCommand's id for the host's mute; New, About and Exit are CMD_NEW,
// CMD_ABOUT and CMD_EXIT.
inline constexpr int WEB_COMMAND_MUTE = 0;

// Keys as the page sends them to WebKey.
enum WebKeyCode : int { KEY_LEFT = 1, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_TAP, KEY_ESCAPE };

// The folder of the best-score file: the page mounts its storage there.
inline constexpr const char* WEB_DATA_DIRECTORY = "/tindara";

// A pad's buttons as the page sends them to WebPad are the PadButton bits of
// shell/ui/pad.h; PAD_BUTTONS in page/pads.js names the standard mapping's button
// for each.

// The pen's events as the page sends them to WebPointer.
enum PenKind : int { PEN_DOWN = 0, PEN_MOVE = 1, PEN_UP = 2 };

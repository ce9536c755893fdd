/*
 * Defines the one game record, zeroed because it has static storage.
 */
#include "rules/state.h"

GameState game;

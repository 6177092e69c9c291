// ncursesw with its wide-character functions, and without the macros that
// would shadow names of our own (border, move, clear, ...).
#pragma once
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

/* The smallest ncurses program that draws a screen and waits for a key: the
   reference for mivo's peak memory in the terminal. */
#include <curses.h>
#include <locale.h>

int main(void) {
    setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    mvaddstr(0, 0, "minimal ncurses program: press a key");
    refresh();
    getch();
    endwin();
    return 0;
}

/* The bytes ncurses itself sends to turn one screen into another: the
   reference for mivo's output at each screen change (bench/terminal_bytes).
   Each screen file holds ROWS COLS TOP LEFT, then ROWS*COLS cells as
   "codepoint fg bg" (PC colours 0-15). The first screen is drawn and
   refreshed, then the second, each with one update, into OUTPUT as the
   terminal $TERM of $LINES x $COLUMNS; the bytes of the second update are
   printed. */
#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>
#include <locale.h>
#include <stdio.h>
#include <sys/stat.h>
#include <wchar.h>

/* The terminal's colour number of a PC colour (red and blue swap places). */
static int ansi(int pc) {
    int c = pc & 15;
    return (c & 10) | ((c & 1) << 2) | ((c & 4) >> 2);
}

static int draw(const char *path) {
    FILE *f = fopen(path, "r");
    int rows, cols, top, left;
    if (!f) return -1;
    if (fscanf(f, "%d %d %d %d", &rows, &cols, &top, &left) != 4) {
        fclose(f);
        return -1;
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            unsigned cp;
            int fg, bg;
            if (fscanf(f, "%u %d %d", &cp, &fg, &bg) != 3) {
                fclose(f);
                return -1;
            }
            wchar_t text[2] = {(wchar_t)cp, 0};
            int pair = alloc_pair(ansi(fg), ansi(bg));
            cchar_t cell;
            setcchar(&cell, text, 0, 0, &pair);
            mvwadd_wch(stdscr, top + y, left + x, &cell);
        }
    }
    fclose(f);
    return 0;
}

static long written(FILE *out) {
    struct stat st;
    return fstat(fileno(out), &st) == 0 ? (long)st.st_size : -1;
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: ncurses_update BEFORE AFTER OUTPUT\n");
        return 2;
    }
    setlocale(LC_ALL, "");
    FILE *out = fopen(argv[3], "w");
    FILE *in = fopen("/dev/null", "r");
    SCREEN *screen = out && in ? newterm(NULL, out, in) : NULL;
    if (!screen) {
        fprintf(stderr, "ncurses_update: cannot start the terminal\n");
        return 1;
    }
    if (has_colors() && start_color() == OK) use_default_colors();
    leaveok(stdscr, TRUE);
    curs_set(0);
    if (draw(argv[1]) != 0) {
        endwin();
        fprintf(stderr, "ncurses_update: cannot read %s\n", argv[1]);
        return 1;
    }
    wnoutrefresh(stdscr);
    doupdate();
    long before = written(out);
    int bad = draw(argv[2]);
    wnoutrefresh(stdscr);
    doupdate();
    long after = written(out);
    endwin();
    delscreen(screen);
    if (bad) {
        fprintf(stderr, "ncurses_update: cannot read %s\n", argv[2]);
        return 1;
    }
    printf("%ld\n", after - before);
    return 0;
}

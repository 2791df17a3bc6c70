// TOMRIX: reviews the partly received files in the current directory.
// Arguments are ignored.
#include "review/file_walk.h"
#include "review/terminal.h"

int main() {
    terminal_start();
    end_program(run_review());
}

// The player: a desktop window, or a headless run of a script.
#include <iostream>

#include "shell/Program.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv, std::cout, std::cerr);
}

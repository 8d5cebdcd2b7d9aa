// The entry point of a program on the window framework: it runs the one application object.
#include "platform/ui/WinMain.h"

int main(int argc, char** argv) {
    return platform::runProgram(argc, argv);
}

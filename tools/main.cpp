// fennick-reg: the command-line tool for the registry of Fennick's platform layer.
#include "tools/RegTool.h"

#include "platform/kernel/StandardOutput.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int exitCode = runRegTool(args, std::cin, std::cout, std::cerr);
    return platform::finishStandardOutput("fennick-reg") ? exitCode : 1;
}

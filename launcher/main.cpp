// Kivrel's entry: the arguments as the invoking shell split them.
#include "launcher/Launcher.h"

#include "platform/base/WideString.h"

#include <vector>

int main(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(platform::toWide(argv[i]));
    return runLauncher(arguments);
}

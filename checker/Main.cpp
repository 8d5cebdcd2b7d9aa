// fennick-check: finds the mistakes in a catalogue and its site before Fennick meets them.
#include "checker/CheckOptions.h"
#include "checker/RunCheck.h"

#include "platform/kernel/StandardOutput.h"

#include <iostream>

namespace {

int run(int argc, char** argv) {
    std::string why;
    const auto options = checker::parseCheckOptions(std::vector<std::string>(argv + 1, argv + argc), why);
    if (!options) {
        std::cerr << "fennick-check: " << why << "\n" << checker::checkUsage();
        return checker::CHECK_CANNOT_RUN;
    }
    switch (options->action) {
    case checker::CheckOptions::Action::Help:
        std::cout << checker::checkUsage();
        return checker::CHECK_CLEAN;
    case checker::CheckOptions::Action::Version:
        std::cout << "fennick-check " FENNICK_CHECK_VERSION "\n";
        return checker::CHECK_CLEAN;
    case checker::CheckOptions::Action::Check:
        break;
    }
    return checker::runCheck(*options, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    const int exitCode = run(argc, argv);
    // A report that did not reach its reader is no check.
    return platform::finishStandardOutput("fennick-check") ? exitCode : checker::CHECK_CANNOT_RUN;
}

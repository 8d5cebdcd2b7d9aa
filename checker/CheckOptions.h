#pragma once
// The command line of fennick-check.

#include <optional>
#include <string>
#include <vector>

namespace checker {

struct CheckOptions {
    enum class Action { Check, Help, Version };
    Action action = Action::Check;
    std::string catalogue;
    std::string siteFolder; // --site FOLDER: a local copy of the site
    bool online = false;    // --online: the site itself
    bool machine = false;   // --machine: what this machine would do
};

// The options of the arguments after the program name; none with why set when they do not fit.
std::optional<CheckOptions> parseCheckOptions(const std::vector<std::string>& args, std::string& why);

// The usage text of --help.
std::string checkUsage();

} // namespace checker

/*
 * Turns the arguments of the checker into options, or into a reason why they do not fit. Help and
 * version are recognised first and only when they stand alone. Otherwise one pass takes options
 * and the catalogue in whatever order they come, and rules that concern several arguments are
 * tested after it. When nothing is returned, why holds the text for the user.
 */
#include "checker/CheckOptions.h"

namespace checker {

std::optional<CheckOptions> parseCheckOptions(const std::vector<std::string>& args, std::string& why) {
    CheckOptions options;
    // Beside another argument, --help is not recognised here and ends in the loop as an unknown
    // option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        options.action = CheckOptions::Action::Help;
        return options;
    }
    if (args.size() == 1 && args[0] == "--version") {
        options.action = CheckOptions::Action::Version;
        return options;
    }
    bool bSite = false;
    bool bPathsOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After the first "--" each argument is taken as a name, so a catalogue whose name starts
        // with a dash can be given: "-- -a.xml".
        if (!bPathsOnly && arg == "--") {
            bPathsOnly = true;
        } else if (!bPathsOnly && arg == "--site") {
            // The next argument must be tested before it is read, since --site may stand last.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                why = "--site needs a folder";
                return std::nullopt;
            }
            bSite = true;
            // Stepping i over the folder keeps the loop from taking it for the catalogue.
            options.siteFolder = args[++i];
        } else if (!bPathsOnly && arg == "--online") {
            options.online = true;
        } else if (!bPathsOnly && arg == "--machine") {
            options.machine = true;
        } else if (!bPathsOnly && arg.starts_with("-") && arg != "-") {
            // A lone "-" does not come here; it is taken as the catalogue name.
            why = "unknown option " + arg;
            return std::nullopt;
        } else if (options.catalogue.empty()) {
            // An empty text marks the place as still free, so an empty argument leaves it free
            // and, with no other name, ends in "no catalogue named".
            options.catalogue = arg;
        } else {
            why = "one catalogue only; " + arg + " is one too many";
            return std::nullopt;
        }
    }
    // Tested after the loop, so the order in which the two options were given makes no difference.
    if (bSite && options.online) {
        why = "--site and --online exclude each other";
        return std::nullopt;
    }
    if (options.catalogue.empty()) {
        why = "no catalogue named";
        return std::nullopt;
    }
    return options;
}

std::string checkUsage() {
    return "Usage: fennick-check CATALOGUE [--site FOLDER | --online] [--machine]\n"
           "       fennick-check --help | --version\n"
           "\n"
           "Reads a Fennick catalogue with the readers Fennick uses and reports every problem, one line\n"
           "each (FILE:LINE:COLUMN: error: ... where a position is known), then a summary.\n"
           "\n"
           "  --site FOLDER  also check the descriptions and files of a local copy of the site: a name\n"
           "                 lies under FOLDER as its address lies under the catalogue's baseUri\n"
           "  --online       also check them on the site itself, downloaded as Fennick downloads them\n"
           "                 (the stored proxy settings)\n"
           "  --machine      also say what Fennick would do on this machine: the language section, and\n"
           "                 for each component whether it counts as present and which files it takes\n"
           "\n"
           "Exit status: 0 no errors (warnings alone do not fail), 1 errors found, 2 could not run.\n";
}

} // namespace checker

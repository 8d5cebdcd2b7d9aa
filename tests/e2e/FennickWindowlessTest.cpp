// A quiet run does no window work: the real Fennick --quiet runs where there is neither a display
// nor a single font, says nothing but its own lines, and traces exactly what a --passive run (the
// main window's widgets, off screen) traces for the same site.
#include "DemoSite.h"

#include "RunProgram.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using e2e::DemoSite;
using testsupport::ProgramRun;

namespace {

struct WindowlessCase {
    const char* name;
    std::map<std::string, std::string> endings; // installer key -> last line of its script
    int exitStatus;

    friend void PrintTo(const WindowlessCase& c, std::ostream* os) { *os << c.name; }
};

const WindowlessCase kCases[] = {
    {"Success", {}, 0},
    {"FailingInstaller", {{"fonts", "exit 1603"}}, 1},
    {"RebootRequired", {{"data", "exit 3010"}}, 3},
};

// A fontconfig configuration that names no font folder and no cache: nothing is found.
void writeEmptyFontConfig(const fs::path& file) {
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                           "<fontconfig></fontconfig>\n";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The trace of a site's run with what belongs to the site alone (its folder, its server) named
// alike, so that two sites' traces compare.
std::vector<std::string> siteNeutralTrace(const DemoSite& site) {
    const std::string root = site.catalogue().parent_path().string();
    std::vector<std::string> lines = site.traceLines();
    for (std::string& line : lines) {
        replaceAll(line, root, "{SITE}");
        replaceAll(line, site.server().address(), "{SERVER}");
    }
    return lines;
}

std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class WindowlessRun : public testing::TestWithParam<WindowlessCase> {};

} // namespace

TEST_P(WindowlessRun, NeedsNoDisplayNorFontsAndTracesWhatAPassiveRunTraces) {
    const WindowlessCase& c = GetParam();
    testsupport::TempFolder noFonts;
    writeEmptyFontConfig(noFonts.path() / "fonts.conf");
    const std::vector<std::string> bare = {"DISPLAY",
                                           "WAYLAND_DISPLAY",
                                           "QT_QPA_PLATFORM",
                                           "FONTCONFIG_FILE=" + (noFonts.path() / "fonts.conf").string(),
                                           "FONTCONFIG_PATH=" + noFonts.path().string(),
                                           "XDG_CACHE_HOME=" + noFonts.path().string(),
                                           "XDG_DATA_HOME=" + noFonts.path().string()};
    DemoSite quietSite(c.endings);
    const ProgramRun quiet = quietSite.run({"--quiet", quietSite.catalogue().string()}, bare);

    DemoSite passiveSite(c.endings);
    const ProgramRun passive = passiveSite.run({"--passive", passiveSite.catalogue().string()},
                                               {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen"});

    EXPECT_EQ(quiet.exitCode, c.exitStatus) << quiet.output;
    EXPECT_EQ(passive.exitCode, c.exitStatus) << passive.output;
    // Not one word from the window toolkit or the font library: only the run's own lines.
    for (const std::string& line : linesOfText(quiet.output))
        EXPECT_EQ(line.rfind("Fennick: ", 0), 0u) << line;
    EXPECT_EQ(quietSite.installed().size(), passiveSite.installed().size());
    const std::vector<std::string> quietTrace = siteNeutralTrace(quietSite);
    EXPECT_FALSE(quietTrace.empty());
    EXPECT_EQ(quietTrace, siteNeutralTrace(passiveSite));
}

INSTANTIATE_TEST_SUITE_P(Demo, WindowlessRun, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

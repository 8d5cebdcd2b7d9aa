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

namespace {

// The libraries only the window toolkit brings into a process.
const char* const kWindowLibraries[] = {"fennick-ui-qt.so", "libQt6",      "libGL",         "libEGL",
                                        "libX11",           "libxcb",      "libfontconfig", "libfreetype",
                                        "libharfbuzz",      "libglib-2.0", "libdbus-1",     "libxkbcommon"};

std::vector<std::string> windowLibrariesIn(const std::string& maps) {
    std::vector<std::string> found;
    for (const std::string& line : linesOfText(maps))
        for (const char* library : kWindowLibraries)
            if (line.find(library) != std::string::npos)
                found.push_back(line);
    return found;
}

} // namespace

// What a running Fennick has mapped, as its installer sees it: the installer started by the run
// copies its parent's memory map. A quiet run maps nothing of the window toolkit; a windowed run
// (off screen) maps its module.
TEST(WindowlessRunMappings, AQuietRunMapsNoWindowLibraryAndAWindowedRunMapsTheModule) {
    testsupport::TempFolder out;
    const fs::path quietMaps = out.path() / "quiet.maps";
    const fs::path passiveMaps = out.path() / "passive.maps";
    DemoSite quietSite({{"fonts", "cat /proc/$PPID/maps > '" + quietMaps.string() + "'\nexit 0"}});
    const ProgramRun quiet = quietSite.run({"--quiet", quietSite.catalogue().string()},
                                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    DemoSite passiveSite({{"fonts", "cat /proc/$PPID/maps > '" + passiveMaps.string() + "'\nexit 0"}});
    const ProgramRun passive = passiveSite.run({"--passive", passiveSite.catalogue().string()},
                                               {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    ASSERT_EQ(passive.exitCode, 0) << passive.output;

    const std::string quietMap = testsupport::readFileBytes(quietMaps);
    EXPECT_NE(quietMap.find("/bin/Fennick"), std::string::npos) << "the map is the Fennick run's:\n"
                                                                << quietMap;
    EXPECT_EQ(windowLibrariesIn(quietMap), std::vector<std::string>{});
    const std::string passiveMap = testsupport::readFileBytes(passiveMaps);
    EXPECT_NE(passiveMap.find("/lib/fennick/fennick-ui-qt.so"), std::string::npos) << passiveMap;
    EXPECT_NE(passiveMap.find("libQt6Widgets"), std::string::npos) << passiveMap;
}

// A program whose window backend is missing says so and ends as a run without a display does;
// a quiet run of the same program needs no backend.
TEST(WindowlessRunMappings, AWindowedRunWithoutItsBackendModuleSaysSoAndEnds) {
    testsupport::TempFolder copy;
    fs::create_directories(copy.path() / "bin");
    const fs::path program = copy.path() / "bin" / "Fennick";
    fs::copy_file(FENNICK_BIN, program);
    const std::string module = (copy.path() / "bin" / "../lib/fennick/fennick-ui-qt.so").string();

    DemoSite windowedSite;
    const ProgramRun windowed =
        windowedSite.runProgramAt(program, {windowedSite.catalogue().string()},
                                  {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(windowed.exitCode, 1) << windowed.output;
    const std::vector<std::string> lines = linesOfText(windowed.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Fennick: the window backend could not be loaded: the module " + module +
                                      " could not be loaded: ",
                                  0),
              0u)
        << windowed.output;
    EXPECT_EQ(windowed.output.find("cannot open a display"), std::string::npos) << windowed.output;
    EXPECT_TRUE(windowedSite.installed().empty());

    DemoSite quietSite;
    const ProgramRun quiet = quietSite.runProgramAt(program, {"--quiet", quietSite.catalogue().string()},
                                                    {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quietSite.installed().size(), 2u) << quiet.output;
}

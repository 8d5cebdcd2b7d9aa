// The one list of environment variables against the places people read them: the README's table
// (names and defaults) and the man page's ENVIRONMENT section name exactly its variables, in order.
#include "ScopedEnv.h"

#include "startup/EnvironmentSettings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kSource = FENNICK_SOURCE_DIR;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string withoutBackticks(std::string text) {
    std::erase(text, '`');
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The first two cells of each row of the first table after the heading: name and default.
std::vector<std::pair<std::string, std::string>> readmeRows(const std::string& heading) {
    const auto lines = linesOf(testsupport::readFileBytes(kSource + "/README.md"));
    std::vector<std::pair<std::string, std::string>> rows;
    auto line = std::find(lines.begin(), lines.end(), heading);
    EXPECT_NE(line, lines.end()) << heading;
    while (line != lines.end() && line->rfind("|", 0) != 0)
        ++line;
    for (line += line == lines.end() ? 0 : 2; line != lines.end() && line->rfind("|", 0) == 0; ++line) {
        const std::size_t second = line->find('|', 1);
        const std::size_t third = line->find('|', second + 1);
        rows.emplace_back(withoutBackticks(trimmed(line->substr(1, second - 1))),
                          withoutBackticks(trimmed(line->substr(second + 1, third - second - 1))));
    }
    return rows;
}

// The name after each .TP of the man page's ENVIRONMENT section.
std::vector<std::string> manPageNames() {
    const auto lines = linesOf(testsupport::readFileBytes(kSource + "/docs/man/Fennick.1"));
    std::vector<std::string> names;
    auto line = std::find(lines.begin(), lines.end(), ".SH ENVIRONMENT");
    EXPECT_NE(line, lines.end());
    for (; line != lines.end() && line + 1 != lines.end(); ++line) {
        if (line->rfind(".SH ", 0) == 0 && *line != ".SH ENVIRONMENT")
            break;
        if (*line == ".TP" && (line + 1)->rfind(".B ", 0) == 0) {
            std::string name = (line + 1)->substr(3);
            std::erase(name, '\\');
            names.push_back(name);
        }
    }
    return names;
}

} // namespace

TEST(EnvironmentSettings, TheReadmeTableHasEveryVariableWithItsDefault) {
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& setting : EnvironmentSettings())
        expected.emplace_back(std::string(setting.name), std::string(setting.defaultValue));
    EXPECT_EQ(readmeRows("## Environment variables"), expected);
}

TEST(EnvironmentSettings, TheManPageNamesEveryVariable) {
    std::vector<std::string> expected;
    for (const auto& setting : EnvironmentSettings())
        expected.emplace_back(setting.name);
    EXPECT_EQ(manPageNames(), expected);
}

TEST(EnvironmentSettings, EachVariableOnce) {
    std::vector<std::string_view> names;
    for (const auto& setting : EnvironmentSettings()) {
        EXPECT_EQ(std::count(names.begin(), names.end(), setting.name), 0) << setting.name;
        EXPECT_FALSE(setting.defaultValue.empty() || setting.meaning.empty()) << setting.name;
        names.push_back(setting.name);
    }
}

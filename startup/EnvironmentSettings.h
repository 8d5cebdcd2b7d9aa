#pragma once
// Every environment variable the Fennick program reads: its name, its default and what it means.
// The one list: --help is made from it, and a test holds the README's table and the man page to it.

#include <span>
#include <string_view>

struct ENVIRONMENT_SETTING {
    std::string_view name;
    std::string_view defaultValue; // what holds when the variable is not set, in words or as a value
    std::string_view meaning;
};

std::span<const ENVIRONMENT_SETTING> EnvironmentSettings();

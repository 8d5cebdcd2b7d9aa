#pragma once
// How a condition's value text and its expected value compare: as text, or as versions.

#include <string_view>

// The rules a comparison follows.
enum class VERSION_RULES {
    Text,   // letters without case, every other character by its code
    Debian, // epoch, upstream version, revision; digit runs as numbers; "~" before anything
    Rpm,    // rpm's own order, for packages of an rpm database
};

// Negative, zero or positive as a sorts before, equal to or after b by the rules.
int CompareVersions(VERSION_RULES rules, std::u16string_view a, std::u16string_view b);

// The Debian order of two versions "[epoch:]upstream[-revision]". Any text compares: an epoch is
// taken only where digits stand before the first ":", a revision after the last "-".
int CompareDebianVersions(std::u16string_view a, std::u16string_view b);

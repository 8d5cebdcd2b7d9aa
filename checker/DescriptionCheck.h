#pragma once
// The checks of a loaded component description: conditions, files and the run entry.

#include "checker/CheckReport.h"
#include "platform/xml/XmlDocument.h"

#include <optional>
#include <string>
#include <vector>

namespace checker {

// A file of the description, whatever machine it is meant for.
struct DescribedFile {
    std::u16string strName;
    std::optional<std::u16string> sha256; // the digest it must have, when it names a well-formed one
    Position where;
};

struct DescriptionContent {
    std::vector<DescribedFile> files; // every file element, in order
    std::u16string strRun;            // the run entry with every file kept
    Position runWhere;
};

// Reads the description as Fennick reads it and reports what is wrong or likely unintended in it.
DescriptionContent checkDescription(const platform::XmlDocument& doc, const std::u16string& file,
                                    CheckReport& report);

// Says what Fennick would do with the component on this machine: present or not by its conditions
// here, and which files it would choose.
void noteMachineChoice(const platform::XmlDocument& doc, const std::u16string& file,
                       const std::u16string& component, CheckReport& report);

// True when a file name would leave the folder Fennick puts it in: rooted by a leading backslash
// or a drive, or with a ".." segment (leading "/" only separate it from the folder).
bool leavesFolder(const std::u16string& name);

} // namespace checker

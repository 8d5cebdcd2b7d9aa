#pragma once
// Reading a component description file into a CPrerequisite.

#include "catalogue/CCondition.h"
#include "catalogue/CPrereqFile.h"
#include "catalogue/CPrerequisite.h"
#include "platform/xml/XmlDocument.h"

#include <memory>
#include <string>

// A new description from the file at path, keeping only the files that suit this machine; never
// null. A file that cannot be loaded gives a description without conditions, files or run entry;
// then *pstrLoadError, when given, says why (it is left empty for a file that loads).
std::unique_ptr<CPrerequisite> LoadPrerequisite(const std::u16string& path,
                                                std::u16string* pstrLoadError = nullptr);

// A condition element read by its attributes; unknown words leave the defaults.
std::unique_ptr<CCondition> ReadCondition(const platform::XmlNode& node);

// A file element read by its text and attributes; unknown words leave the defaults.
std::unique_ptr<CPrereqFile> ReadPrereqFile(const platform::XmlNode& node);

// TRUE when the file suits this machine's language, system version and architecture.
BOOL selectPrereqFile(const CPrereqFile& file);

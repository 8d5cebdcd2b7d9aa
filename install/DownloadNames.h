#pragma once
// The names a download takes: its address under the base address and its name in the temporary
// folder. Fennick and the catalogue check (fennick-check) both follow these rules.

#include "platform/base/WinTypes.h"

#include <string>
#include <utility>

// Base and file with "/" for every backslash, and the base with the one separator it needs: one is
// added when neither side brings one, none is removed.
std::pair<std::u16string, std::u16string> JoinedAddressParts(std::u16string base, std::u16string file);

// The address CMainDlg::CombineUri makes of base and file, without its trace line.
std::u16string DownloadAddress(std::u16string base, std::u16string file);

bool IsSeparator(char16_t c);

// Descriptions are written for a platform where only a leading backslash or a drive makes a name
// rooted: a leading "/" there is one more separator after the folder's own, so the name stays in
// the folder. Here "/" would be the root, so the leading ones go before the names are joined.
std::u16string WithoutLeadingSlashes(const std::u16string& name);

// Whether a name (its leading "/" already taken off) stays inside the temporary folder: not
// rooted, no drive, no "..".
bool IsSafeRelativeName(const std::u16string& name);

// The local path a description's file name takes in folder, joined as the platform joins it;
// empty when the name would leave the folder or the path does not fit the platform's buffer.
std::u16string JoinedInFolder(const WCHAR* folder, const std::u16string& name);

// Whether the name would take the trace file's place in folder (a folder path ending in a
// separator), in any case of letters, as the platform the names are written for does not tell
// cases apart: the trace file shares the temporary folder, so no download may take its name.
bool NamesTraceFile(const WCHAR* folder, const std::u16string& name);

// The same test for a path JoinedInFolder made of folder and a name.
bool IsTraceFileIn(const WCHAR* folder, const std::u16string& joinedPath);

#pragma once
// What a file given to the shell names: a program, a document, a folder or an address.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class TargetKind {
    Program,  // a regular file with its run bit that starts with an ELF header or a "#!" line
    Document, // any other file
    Folder,
    Address, // "scheme:...", handed on as it is
};

struct ShellTarget {
    TargetKind kind;
    std::string location; // the absolute local path, or the address
    // The file this process holds open for execution under location (it is started itself, never
    // looked up again), or -1. Not owned: valid while the holder's handle is open.
    int descriptor = -1;
};

// Resolves file (relative names against folder, or the working folder when folder is empty);
// a path that this process holds for execution is that open file, with no look-up at all; a bare
// name that is not there is looked for as a program on PATH. nullopt with the last error set
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND) when it names nothing.
std::optional<ShellTarget> resolveShellTarget(std::u16string_view file, std::u16string_view folder);

// True for a regular file that starts with an ELF header or a "#!" line, whatever its run bit.
bool startsLikeAProgram(const std::string& path);

// The same for an open file, read at its start whatever its position.
bool startsLikeAProgram(int fd);

// True when the open file starts with a "#!" line.
bool startsLikeAScript(int fd);

// The absolute path of the first program called name on PATH, or nullopt.
std::optional<std::string> findProgramOnPath(std::string_view name);

} // namespace platform

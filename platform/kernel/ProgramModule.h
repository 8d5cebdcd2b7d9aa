#pragma once
// Shared modules of this program, loaded on first need: the parts that pull in large libraries
// (the window backend, the package managers' readers) stay out of runs that never use them, so a
// run maps only the libraries its work needs.

#include <string>

namespace platform {

// The folder of this program's modules: <the program's folder>/<FENNICK_MODULE_FOLDER>, the
// installed layout's path from the programs to their private library folder.
std::string programModuleFolder();

// The entry named entry of the module fileName in the module folder, loaded (and kept loaded for
// the rest of the process) on first use; null when the module cannot be loaded or lacks the entry,
// with reason one English line naming the module's file.
void* programModuleEntry(const char* fileName, const char* entry, std::string& reason);

} // namespace platform

namespace platform::testing {

// Test programs live beside their sources in the build tree: they name the build's module folder.
void setProgramModuleFolder(std::string folder);

} // namespace platform::testing

#include "platform/kernel/ProgramModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

// The folder a test program named; made on first use, as test programs name it while their
// static objects are made.
struct TestFolder {
    std::mutex mutex;
    std::string folder;
};
TestFolder& testFolder() {
    static TestFolder state;
    return state;
}

std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == 0 ? "/" : program.substr(0, slash);
}

} // namespace

std::string programModuleFolder() {
    {
        TestFolder& test = testFolder();
        const std::lock_guard lock(test.mutex);
        if (!test.folder.empty())
            return test.folder;
    }
    return programFolder() + "/" FENNICK_MODULE_FOLDER;
}

void* programModuleEntry(const char* fileName, const char* entry, std::string& reason) {
    const std::string path = programModuleFolder() + "/" + fileName;
    // RTLD_NOW: a module that cannot be bound whole fails here, where it is named, and not at a
    // later call. dlopen keeps one handle per file, so each later call finds the module loaded.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = ::dlerror();
        reason = "the module " + path + " could not be loaded: " + (error ? error : "unknown error");
        return nullptr;
    }
    void* address = ::dlsym(module, entry);
    if (address == nullptr) {
        reason = "the module " + path + " has no entry " + entry;
        return nullptr;
    }
    return address;
}

} // namespace platform

namespace platform::testing {

void setProgramModuleFolder(std::string folder) {
    platform::TestFolder& test = platform::testFolder();
    const std::lock_guard lock(test.mutex);
    test.folder = std::move(folder);
}

} // namespace platform::testing

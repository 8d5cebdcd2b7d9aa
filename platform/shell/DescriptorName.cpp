#include "platform/shell/DescriptorName.h"

#include "platform/kernel/TempPath.h"

#include <unistd.h>
#include <vector>

namespace platform {

std::unique_ptr<DescriptorName> DescriptorName::make(int fd, const std::string& fileName) {
    // mkdtemp makes the folder with a name nobody can guess, for this user alone.
    const std::string base = temporaryBaseFolder();
    std::string pattern = base + (base == "/" ? "" : "/") + "fennick-start-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back(0);
    if (::mkdtemp(folder.data()) == nullptr)
        return nullptr;
    const std::string made(folder.data());
    const std::string path = made + "/" + (fileName.empty() ? "program" : fileName);
    if (::symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path.c_str()) != 0) {
        ::rmdir(made.c_str());
        return nullptr;
    }
    return std::unique_ptr<DescriptorName>(new DescriptorName(made, path));
}

DescriptorName::~DescriptorName() {
    ::unlink(m_path.c_str());
    ::rmdir(m_folder.c_str());
}

} // namespace platform

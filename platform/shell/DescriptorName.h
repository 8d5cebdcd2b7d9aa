#pragma once
// A name by which a started process reaches an open file that it inherits under the same
// descriptor number: a symbolic link to "/proc/self/fd/N" in a private folder made for it, named
// like the file. A script's interpreter reads the script by name after the start; through this
// name it reads exactly the open file, and it still sees the script's own file name.

#include <memory>
#include <string>

namespace platform {

class DescriptorName {
public:
    // The name for descriptor fd, its last part fileName; null when it cannot be made.
    static std::unique_ptr<DescriptorName> make(int fd, const std::string& fileName);
    // Removes the link and its folder.
    ~DescriptorName();
    DescriptorName(const DescriptorName&) = delete;
    DescriptorName& operator=(const DescriptorName&) = delete;

    const std::string& path() const { return m_path; }

private:
    DescriptorName(std::string folder, std::string path)
        : m_folder(std::move(folder)), m_path(std::move(path)) {}

    std::string m_folder;
    std::string m_path;
};

} // namespace platform

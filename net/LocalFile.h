#pragma once
// The local file of one download, kept across its tries: created for a whole body, continued
// through the same handle for the rest of one, and taken back when the download is refused.

#include "platform/base/WinTypes.h"
#include "platform/kernel/Files.h"

#include <optional>
#include <string>

class LocalFile {
public:
    // path empty: the body is only counted, nothing is written.
    explicit LocalFile(const std::u16string& path) : m_path(path) {}

    bool Named() const { return !m_path.empty(); }
    bool IsOpen() const { return m_file.valid(); }
    const std::u16string& Path() const { return m_path; }
    // While open as a regular file: the free bytes of its file system; otherwise nullopt (a
    // device's or a pipe's space does not count).
    std::optional<ULONGLONG> FreeBytes() const;

    // Creates the file, replacing one that exists; throws CSystemException "CreateFile".
    void Create();
    // Writes one block of the body; throws CSystemException "WriteFile".
    void Write(const BYTE* data, DWORD size);
    // Puts the last bytes on disk, so that the file counts as written; throws "WriteFile".
    void Flush();
    // Closes and removes what was written, when anything was.
    void Discard();

private:
    std::u16string m_path;
    platform::UniqueHandle m_file;
    bool m_onDisk = false;
};

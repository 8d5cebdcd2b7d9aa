#include "net/LocalFile.h"

#include "net/CSystemException.h"

void LocalFile::Create() {
    m_file.reset();
    // Written front to back and flushed at the end: the write-back runs while the body arrives.
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == nullptr || file == INVALID_HANDLE_VALUE)
        throw new CSystemException(u"CreateFile");
    m_file.reset(file);
    // Writing refuses folders, so a disk file here is a regular one.
    m_onDisk = GetFileType(file) == FILE_TYPE_DISK;
}

std::optional<ULONGLONG> LocalFile::FreeBytes() const {
    if (!m_onDisk || !m_file.valid())
        return std::nullopt;
    return platform::freeBytesOf(m_file.get());
}

void LocalFile::Write(const BYTE* data, DWORD size) {
    // The count written is not compared with the block's: a short write fails the call itself.
    DWORD written = 0;
    if (!WriteFile(m_file.get(), data, size, &written, nullptr))
        throw new CSystemException(u"WriteFile");
}

void LocalFile::Flush() {
    if (m_file.valid() && !FlushFileBuffers(m_file.get()))
        throw new CSystemException(u"WriteFile");
}

void LocalFile::Discard() {
    if (m_file.valid()) {
        m_file.reset();
        DeleteFileW(m_path.c_str());
    }
}

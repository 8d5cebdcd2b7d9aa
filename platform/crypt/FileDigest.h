#pragma once
// The digest of a file's bytes.

#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// A SHA-256 digest taken block by block, as the bytes come.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Starts over, as for no bytes at all.
    void reset();
    // Adds the next size bytes at data.
    void update(const void* data, std::size_t size);
    // The digest of the bytes added since the last reset, as 64 lower-case hexadecimal digits;
    // empty when the digest cannot be taken. The bytes added so far stay counted.
    std::string hex() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The SHA-256 digest of the bytes readable from file (an open kernel file handle, from its current
// position to its end), as 64 lower-case hexadecimal digits; empty when the file cannot be read.
// Streams the file, so its size costs no memory.
std::string sha256Hex(HANDLE file);

} // namespace platform

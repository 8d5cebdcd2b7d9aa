#include "platform/registry/HiveFile.h"

#include "platform/kernel/LastError.h"
#include "platform/kernel/MachineFolder.h"
#include "platform/registry/HiveDocument.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string userConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config";
    const passwd* entry = ::getpwuid(::geteuid());
    return std::string(entry && entry->pw_dir ? entry->pw_dir : "") + "/.config";
}

bool inGroup(gid_t gid) {
    if (gid == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int n = ::getgroups(count, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

bool modeGrantsWrite(const struct stat& st) {
    if (st.st_uid == ::geteuid())
        return st.st_mode & S_IWUSR;
    if (inGroup(st.st_gid))
        return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

// Takes the folder's lock for the life of the object; shared or exclusive.
class FolderLock {
public:
    FolderLock(const std::string& folder, bool exclusive)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!m_fd.valid())
            return;
        int rc;
        do {
            rc = ::flock(m_fd.get(), exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        m_locked = rc == 0;
    }
    bool locked() const { return m_locked; }
    int fd() const { return m_fd.get(); }

private:
    Descriptor m_fd;
    bool m_locked = false;
};

LONG errnoCode() {
    return static_cast<LONG>(errorFromErrno(errno));
}

// The whole file, or nullopt with errno set; a missing file reads as empty.
std::optional<std::string> readWholeFile(const std::string& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return std::string();
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The keys every machine hive has, so that both views of SOFTWARE and the classes always open.
void addFixedKeys(HiveId hive, HiveKey& root) {
    if (hive != HiveId::Machine)
        return;
    HiveKey& software = root.addChild(u"SOFTWARE");
    software.addChild(u"Classes");
    software.addChild(u"Wow6432Node").addChild(u"Classes");
}

// The last hive this process read or wrote, by its exact bytes: parsing is the expensive part
// of every call, and the bytes tell for certain whether the file still holds what was parsed.
struct ParsedHive {
    std::string file;
    std::string bytes;
    std::shared_ptr<const HiveKey> root;
};

std::mutex& parsedLock() {
    static std::mutex lock;
    return lock;
}

ParsedHive& lastParsed(HiveId hive) {
    static ParsedHive machine, user;
    return hive == HiveId::Machine ? machine : user;
}

void remember(HiveId hive, const HiveLocation& where, std::string bytes,
              std::shared_ptr<const HiveKey> root) {
    std::lock_guard guard(parsedLock());
    lastParsed(hive) = {where.file, std::move(bytes), std::move(root)};
}

// The hive's keys as the file holds them now; the file's bytes in *text when asked for.
LONG loadHive(HiveId hive, const HiveLocation& where, std::shared_ptr<const HiveKey>& root,
              std::string* text) {
    auto bytes = readWholeFile(where.file);
    if (!bytes)
        return errnoCode();
    {
        std::lock_guard guard(parsedLock());
        const ParsedHive& last = lastParsed(hive);
        if (last.root && last.file == where.file && last.bytes == *bytes)
            root = last.root;
    }
    if (!root) {
        auto parsed = std::make_shared<HiveKey>(where.rootName);
        if (!bytes->empty() && readHiveText(*bytes, *parsed))
            return static_cast<LONG>(ERROR_REGISTRY_CORRUPT);
        addFixedKeys(hive, *parsed);
        root = parsed;
        remember(hive, where, *bytes, root);
    }
    if (text)
        *text = std::move(*bytes);
    return static_cast<LONG>(ERROR_SUCCESS);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the new content beside the hive and renames it over the hive, so that a reader, or
// a writer killed at any moment, leaves either the old or the new file. Only the holder of
// the exclusive lock writes, so the temporary name needs no uniqueness.
LONG replaceFile(const HiveLocation& where, int folderFd, const std::string& bytes) {
    const std::string temporary = where.file + ".new";
    ::unlink(temporary.c_str());
    Descriptor fd(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, where.fileMode));
    if (!fd.valid())
        return errnoCode();
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 ||
        ::rename(temporary.c_str(), where.file.c_str()) != 0) {
        const LONG code = errnoCode();
        ::unlink(temporary.c_str());
        return code;
    }
    ::fsync(folderFd);
    return static_cast<LONG>(ERROR_SUCCESS);
}

// Makes the hive's folder when it is missing: its parents as usual, itself with its own mode.
LONG makeFolder(const HiveLocation& where) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(where.folder).parent_path(), ec);
    if (::mkdir(where.folder.c_str(), where.folderMode) != 0 && errno != EEXIST)
        return errnoCode();
    return static_cast<LONG>(ERROR_SUCCESS);
}

} // namespace

HiveLocation hiveLocation(HiveId hive) {
    if (hive == HiveId::Machine) {
        const std::string folder = machineFolder();
        return {folder, folder + "/machine.reg", u"HKEY_LOCAL_MACHINE", 0755, 0644};
    }
    const std::string folder = userConfigFolder() + "/fennick";
    return {folder, folder + "/user.reg", u"HKEY_CURRENT_USER", 0700, 0600};
}

bool mayChangeHive(HiveId hive) {
    const HiveLocation where = hiveLocation(hive);
    struct stat st {};
    if (::stat(where.file.c_str(), &st) == 0 && !modeGrantsWrite(st))
        return false;
    // The nearest folder that exists decides: the hive's own, or where it would be made.
    std::filesystem::path folder = where.folder;
    while (::stat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || !folder.has_relative_path())
            return false;
        folder = folder.parent_path();
    }
    return S_ISDIR(st.st_mode) && modeGrantsWrite(st);
}

LONG readHive(HiveId hive, const std::function<LONG(const HiveKey& root)>& use) {
    const HiveLocation where = hiveLocation(hive);
    FolderLock lock(where.folder, false);
    if (!lock.locked() && errno != ENOENT)
        return errnoCode();
    std::shared_ptr<const HiveKey> root;
    const LONG loaded = loadHive(hive, where, root, nullptr);
    if (loaded != static_cast<LONG>(ERROR_SUCCESS))
        return loaded;
    return use(*root);
}

LONG changeHive(HiveId hive, const std::function<LONG(HiveKey& root)>& change) {
    if (!mayChangeHive(hive))
        return static_cast<LONG>(ERROR_ACCESS_DENIED);
    const HiveLocation where = hiveLocation(hive);
    if (const LONG made = makeFolder(where); made != static_cast<LONG>(ERROR_SUCCESS))
        return made;
    FolderLock lock(where.folder, true);
    if (!lock.locked())
        return errnoCode();
    std::shared_ptr<const HiveKey> current;
    std::string before;
    const LONG loaded = loadHive(hive, where, current, &before);
    if (loaded != static_cast<LONG>(ERROR_SUCCESS))
        return loaded;
    auto root = std::make_shared<HiveKey>(*current);
    const LONG changed = change(*root);
    if (changed != static_cast<LONG>(ERROR_SUCCESS))
        return changed;
    std::string after = writeHiveText(*root);
    if (after == before)
        return static_cast<LONG>(ERROR_SUCCESS);
    const LONG written = replaceFile(where, lock.fd(), after);
    if (written == static_cast<LONG>(ERROR_SUCCESS))
        remember(hive, where, std::move(after), std::move(root));
    return written;
}

std::string describeHiveDamage(HiveId hive) {
    const HiveLocation where = hiveLocation(hive);
    FolderLock lock(where.folder, false);
    const auto bytes = readWholeFile(where.file);
    if (!bytes || bytes->empty())
        return {};
    HiveKey root(where.rootName);
    const auto error = readHiveText(*bytes, root);
    if (!error)
        return {};
    return where.file + ": line " + std::to_string(error->line) + ": " + error->reason;
}

} // namespace platform

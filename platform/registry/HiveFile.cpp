#include "platform/registry/HiveFile.h"

#include "platform/kernel/Descriptor.h"
#include "platform/kernel/HomeFolder.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/MachineFolder.h"
#include "platform/registry/FolderLock.h"
#include "platform/registry/HiveDocument.h"
#include "platform/registry/HiveJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::string userConfigFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        return xdg;
    return userHomeFolder() + "/.config";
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

LONG errnoCode() {
    return static_cast<LONG>(errorFromErrno(errno));
}

// What tells whether a file was changed: a replacement has a new inode, a change in place a new
// size or new times.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileIdentity identityOf(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The identity of the file at path; a missing file has one too. False with errno set otherwise.
bool identityAt(const std::string& path, FileIdentity& identity) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        identity = identityOf(st);
        return true;
    }
    identity = FileIdentity{};
    return errno == ENOENT;
}

// A change in place within one tick of the file system's clock can keep size and times. Once a
// file's last change lies this far back (the coarsest timestamps in use have two seconds), every
// later change shows in its identity; until then the bytes are compared as well.
constexpr long kSettledSeconds = 2;

bool settledAt(const FileIdentity& identity, const timespec& now) {
    if (!identity.exists)
        return true;
    const timespec& last =
        identity.changed.tv_sec > identity.modified.tv_sec ? identity.changed : identity.modified;
    return now.tv_sec - last.tv_sec > kSettledSeconds;
}

timespec timeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// One read of up to size bytes, again when a signal cut it short; -1 with errno set on failure.
ssize_t readSome(const Descriptor& fd, char* to, std::size_t size) {
    ssize_t n;
    do
        n = ::read(fd.get(), to, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// Maps the pages of a large buffer in one call instead of a fault for each page, where the
// system can: a large hive's buffer has many pages, and taking them together costs about half.
// Only a hint: when it fails, the pages fault as before.
void prefault(char* data, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kWorthIt = 64 * 1024;
    if (size < kWorthIt)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

// The whole file with the identity of what was read, or nullopt with errno set; a missing file
// reads as empty.
std::optional<std::string> readWholeFile(const std::string& path, FileIdentity* identity = nullptr) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno != ENOENT)
            return std::nullopt;
        if (identity)
            *identity = FileIdentity{};
        return std::string();
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::nullopt;
    // The size the file had, read straight into place; what it has more is read after it.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    prefault(bytes.data(), static_cast<std::size_t>(st.st_size));
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = readSome(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (got == static_cast<std::size_t>(st.st_size) && !fd.readAll(bytes))
        return std::nullopt;
    // Taken after the reading, so that a change in place meanwhile makes the file look fresh.
    if (identity) {
        if (::fstat(fd.get(), &st) != 0)
            return std::nullopt;
        *identity = identityOf(st);
    }
    return bytes;
}

// Whether the file at path holds the text expected, read piece by piece and compared without a
// copy of its whole content, with the identity of what was read; nullopt with errno set when it
// cannot be read. A missing file holds the empty text.
std::optional<bool> fileHolds(const std::string& path, const HiveTextPieces& expected,
                              FileIdentity& identity) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno != ENOENT)
            return std::nullopt;
        identity = FileIdentity{};
        return expected.size() == 0;
    }
    const std::vector<std::string_view> pieces = expected.pieces();
    std::size_t piece = 0; // where the next bytes read are expected: in which piece, how far in
    std::size_t at = 0;
    char buffer[65536];
    while (true) {
        const ssize_t n = readSome(fd, buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        for (std::string_view got(buffer, static_cast<std::size_t>(n)); !got.empty();) {
            while (piece < pieces.size() && at == pieces[piece].size()) {
                ++piece;
                at = 0;
            }
            if (piece == pieces.size())
                return false;
            const std::size_t count = std::min(got.size(), pieces[piece].size() - at);
            if (std::memcmp(got.data(), pieces[piece].data() + at, count) != 0)
                return false;
            got.remove_prefix(count);
            at += count;
        }
    }
    while (piece < pieces.size() && at == pieces[piece].size()) {
        ++piece;
        at = 0;
    }
    // Taken after the reading, as readWholeFile does.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::nullopt;
    identity = identityOf(st);
    return piece == pieces.size();
}

// The keys every machine hive has, so that both views of SOFTWARE and the classes always open.
void addFixedKeys(HiveId hive, HiveKey& root) {
    if (hive != HiveId::Machine)
        return;
    HiveKey& software = root.addChild(u"SOFTWARE");
    software.addChild(u"Classes");
    software.addChild(u"Wow6432Node").addChild(u"Classes");
}

// The last hive this process read or wrote: parsing is the expensive part of every call, and
// the file's identity tells cheaply whether the file still holds what was parsed. The bytes
// are kept while the file is too fresh for its identity to tell.
struct ParsedHive {
    std::string file;
    FileIdentity identity;
    bool settled = false;
    std::shared_ptr<const HiveTextPieces> bytes; // while not settled
    std::shared_ptr<HiveKey> root;
};

std::mutex& parsedLock() {
    static std::mutex lock;
    return lock;
}

// Never destroyed: taking a large hive apart at exit would only cost time.
ParsedHive& lastParsed(HiveId hive) {
    static ParsedHive* const machine = new ParsedHive;
    static ParsedHive* const user = new ParsedHive;
    return hive == HiveId::Machine ? *machine : *user;
}

void remember(HiveId hive, ParsedHive parsed) {
    if (parsed.settled)
        parsed.bytes.reset();
    std::lock_guard guard(parsedLock());
    lastParsed(hive) = std::move(parsed);
}

// Takes the remembered keys out, so that a writer may change them where they are.
void forget(HiveId hive) {
    std::lock_guard guard(parsedLock());
    lastParsed(hive) = ParsedHive{};
}

// The hive's keys as the file holds them now, under the caller's lock, as they are remembered.
LONG loadHive(HiveId hive, const HiveLocation& where, ParsedHive& entry) {
    FileIdentity identity;
    if (!identityAt(where.file, identity))
        return errnoCode();
    ParsedHive last;
    {
        std::lock_guard guard(parsedLock());
        last = lastParsed(hive);
    }
    const bool same = last.root && last.file == where.file && last.identity == identity;
    if (same && last.settled) {
        entry = std::move(last);
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    // A file too fresh for its identity to tell is compared with the bytes that were parsed.
    if (same && last.bytes) {
        const auto holds = fileHolds(where.file, *last.bytes, identity);
        if (!holds)
            return errnoCode();
        if (*holds && last.identity == identity) {
            last.settled = settledAt(identity, timeNow());
            entry = last;
            remember(hive, std::move(last));
            return static_cast<LONG>(ERROR_SUCCESS);
        }
    }
    auto bytes = readWholeFile(where.file, &identity);
    if (!bytes)
        return errnoCode();
    const timespec now = timeNow();
    auto parsed = std::make_shared<HiveKey>(where.rootName);
    auto text = std::make_shared<const std::string>(std::move(*bytes));
    if (!text->empty() && readHiveText(text, *parsed))
        return static_cast<LONG>(ERROR_REGISTRY_CORRUPT);
    addFixedKeys(hive, *parsed);
    entry = {where.file, identity, settledAt(identity, now), std::make_shared<const HiveTextPieces>(text),
             std::move(parsed)};
    remember(hive, entry);
    return static_cast<LONG>(ERROR_SUCCESS);
}

// The remembered keys of the hive, when they are surely what it holds now, found with two calls
// and without its lock (a locked look costs open, lock, journal, stat and close): every condition
// check and every reading of the proxy settings asks again. Sound because files are only
// replaced, each replacement with an identity of its own (a rename, and link or rename of the
// old file's second name, change inode or times), and because a change of several hives, made
// when its journals are written and before its files take their places, leaves its journal
// beside the hive until the hive's file is the new one. So the journal is looked for first: with
// none there, no change of the hive was made that its file does not show; a file that then still
// has the remembered identity is the one that was there when the journal was missing, whose keys
// are the remembered ones. Anything else (a journal, a new identity, a file too fresh for its
// identity to tell, an error) takes the locked way.
bool stillHeld(HiveId hive, const HiveLocation& where, ParsedHive& entry) {
    ParsedHive last;
    {
        std::lock_guard guard(parsedLock());
        last = lastParsed(hive);
    }
    if (!last.root || !last.settled || last.file != where.file || journalMayLieBeside(where.file))
        return false;
    FileIdentity identity;
    if (!identityAt(where.file, identity) || !(identity == last.identity))
        return false;
    entry = std::move(last);
    return true;
}

// A hive's new content on its way into place: written beside the hive and flushed, then renamed
// over it, so that a reader, or a writer killed at any moment, finds either the old or the new
// file. Only the holder of the exclusive lock writes, so the temporary name needs no uniqueness.
class Replacement {
public:
    explicit Replacement(const HiveLocation& where)
        : m_file(where.file), m_temporary(where.file + std::string(kNewHiveSuffix)), m_mode(where.fileMode) {}
    ~Replacement() {
        if (m_fd.valid() && !m_placed)
            ::unlink(m_temporary.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    LONG write(const HiveTextPieces& bytes) {
        m_fd.reset(::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, m_mode));
        if (!m_fd.valid())
            return errnoCode();
        if (!bytes.writeTo(m_fd.get()) || ::fsync(m_fd.get()) != 0)
            return errnoCode();
        return static_cast<LONG>(ERROR_SUCCESS);
    }

    // Renames the written file over the hive and flushes the folder.
    LONG place(int folderFd) {
        if (::rename(m_temporary.c_str(), m_file.c_str()) != 0)
            return errnoCode();
        m_placed = true;
        ::fsync(folderFd);
        return static_cast<LONG>(ERROR_SUCCESS);
    }

    // The written file was put in place together with other hives'.
    void placedTogether() { m_placed = true; }

    // The new hive's identity, taken after the rename (which changes its times).
    FileIdentity identity() const {
        struct stat st {};
        return ::fstat(m_fd.get(), &st) == 0 ? identityOf(st) : FileIdentity{};
    }

private:
    std::string m_file;
    std::string m_temporary;
    unsigned m_mode;
    Descriptor m_fd;
    bool m_placed = false;
};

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

bool mayChangeHiveAt(const std::string& folder, const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !modeGrantsWrite(st))
        return false;
    // The nearest folder that exists decides: the hive's own, or where it would be made.
    std::filesystem::path nearest = folder;
    while (::stat(nearest.c_str(), &st) != 0) {
        if (errno != ENOENT || !nearest.has_relative_path())
            return false;
        nearest = nearest.parent_path();
    }
    return S_ISDIR(st.st_mode) && modeGrantsWrite(st);
}

bool mayChangeHive(HiveId hive) {
    const HiveLocation where = hiveLocation(hive);
    return mayChangeHiveAt(where.folder, where.file);
}

LONG snapshotHive(HiveId hive, std::shared_ptr<const HiveKey>& root) {
    const HiveLocation where = hiveLocation(hive);
    if (ParsedHive entry; stillHeld(hive, where, entry)) {
        root = std::move(entry.root);
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    // A change of several hives that a killed writer left is settled first, outside the shared
    // lock; a reader that may not settle it reads what its journal stands for.
    for (bool settled = false;; settled = true) {
        HiveLocation source = where;
        {
            FolderLock lock(where.folder, false);
            if (!lock.locked() && lock.error() != ENOENT)
                return static_cast<LONG>(errorFromErrno(lock.error()));
            const bool pending = lock.locked() && journalPending(lock.fd(), where.file);
            if (!pending || settled) {
                if (pending)
                    source.file = journalledContent(where.file);
                ParsedHive entry;
                const LONG rc = loadHive(hive, source, entry);
                root = std::move(entry.root);
                return rc;
            }
        }
        settleJournal(where.file);
    }
}

LONG readHive(HiveId hive, FunctionRef<LONG(const HiveKey& root)> use) {
    std::shared_ptr<const HiveKey> root;
    if (const LONG rc = snapshotHive(hive, root); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    return use(*root);
}

LONG changeHive(HiveId hive, const HiveChangeFunction& change) {
    return changeHives({{hive, change}});
}

namespace {

// One hive of a change: its place, its lock, and its keys while they are changed.
struct HiveInChange {
    explicit HiveInChange(const HiveChange& c) : change(&c) {}
    const HiveChange* change;
    HiveLocation where;
    std::shared_ptr<FolderLock> lock;
    ParsedHive before; // what memory held, to go back there when nothing changes
    std::shared_ptr<HiveKey> root;
    bool prepared = false; // root is the change's result, made on what the hive holds
    bool changed = false;
    std::shared_ptr<const HiveTextPieces> text;
    std::unique_ptr<Replacement> replacement;
};

// Locks every hive for writing, making its folder first when it is missing, with no journal left
// beside any: one that a killed writer left is settled first, with the locks let go meanwhile.
// What a killed writer of a single hive left goes.
LONG lockForChange(std::vector<HiveInChange>& hives) {
    std::vector<std::string> folders;
    for (HiveInChange& h : hives) {
        if (!mayChangeHive(h.change->hive))
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        h.where = hiveLocation(h.change->hive);
        if (const LONG made = makeFolder(h.where); made != static_cast<LONG>(ERROR_SUCCESS))
            return made;
        folders.push_back(h.where.folder);
    }
    // A journal written again at once by another killed writer is met at most a few times.
    for (int round = 0; round < 3; ++round) {
        const auto locks = lockFolders(folders, true);
        std::vector<std::string> pending;
        for (std::size_t i = 0; i < hives.size(); ++i) {
            if (!locks[i]->locked())
                return static_cast<LONG>(errorFromErrno(locks[i]->error()));
            hives[i].lock = locks[i];
            if (journalPending(locks[i]->fd(), hives[i].where.file))
                pending.push_back(hives[i].where.file);
        }
        if (pending.empty()) {
            for (HiveInChange& h : hives)
                removeLeftovers(h.where.file);
            return static_cast<LONG>(ERROR_SUCCESS);
        }
        for (HiveInChange& h : hives)
            h.lock.reset();
        for (const std::string& file : pending)
            if (const LONG rc = settleJournal(file); rc != static_cast<LONG>(ERROR_SUCCESS))
                return rc;
    }
    return static_cast<LONG>(ERROR_SHARING_VIOLATION);
}

// The hive's keys to change: the remembered ones where they are when nobody else holds them
// (they are taken out of memory meanwhile), otherwise a copy.
LONG keysToChange(HiveInChange& h) {
    if (const LONG rc = loadHive(h.change->hive, h.where, h.before); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    forget(h.change->hive);
    // The keys the caller changed already are the ones the hive holds now (a hive that changed
    // since is read anew and is another object), so the change need not be made again.
    if (h.change->result && h.before.root == h.change->base) {
        h.root = h.change->result;
        h.prepared = true;
        return static_cast<LONG>(ERROR_SUCCESS);
    }
    h.root = h.before.root.use_count() == 1 ? h.before.root : std::make_shared<HiveKey>(*h.before.root);
    return static_cast<LONG>(ERROR_SUCCESS);
}

// Puts the written files in place: one by a rename, several as one change through journals.
LONG placeAll(std::vector<HiveInChange>& hives) {
    std::vector<HiveInChange*> changed;
    for (HiveInChange& h : hives)
        if (h.changed)
            changed.push_back(&h);
    if (changed.empty())
        return static_cast<LONG>(ERROR_SUCCESS);
    if (changed.size() == 1)
        return changed.front()->replacement->place(changed.front()->lock->fd());
    std::vector<JournalledHive> together;
    for (const HiveInChange* h : changed)
        together.push_back({h->where.file, h->where.fileMode, h->lock->fd()});
    const LONG rc = replaceTogether(together);
    if (rc == static_cast<LONG>(ERROR_SUCCESS))
        for (HiveInChange* h : changed)
            h->replacement->placedTogether();
    return rc;
}

} // namespace

LONG changeHives(const std::vector<HiveChange>& changes) {
    std::vector<HiveInChange> hives;
    for (const HiveChange& change : changes)
        hives.emplace_back(change);
    // One order for every writer, so that two writers of both hives never wait for each other.
    std::sort(hives.begin(), hives.end(), [](const HiveInChange& a, const HiveInChange& b) {
        return a.change->hive == HiveId::Machine && b.change->hive != HiveId::Machine;
    });
    if (const LONG rc = lockForChange(hives); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    LONG result = static_cast<LONG>(ERROR_SUCCESS);
    for (HiveInChange& h : hives) {
        if (result == static_cast<LONG>(ERROR_SUCCESS))
            result = keysToChange(h);
        if (result == static_cast<LONG>(ERROR_SUCCESS) && h.prepared)
            h.changed = true;
        else if (result == static_cast<LONG>(ERROR_SUCCESS))
            result = h.change->change(*h.root, h.changed);
    }
    // Unchanged keys go back to memory; changed ones only with the file that holds them.
    for (HiveInChange& h : hives)
        if (h.root && !h.changed)
            remember(h.change->hive, std::move(h.before));
    if (result != static_cast<LONG>(ERROR_SUCCESS))
        return result;
    for (HiveInChange& h : hives) {
        if (!h.changed)
            continue;
        // A change mostly keeps the size of the hive it changes.
        h.text = std::make_shared<const HiveTextPieces>(
            hiveTextPieces(*h.root, static_cast<std::size_t>(h.before.identity.size) + 4096));
        h.replacement = std::make_unique<Replacement>(h.where);
        if (const LONG rc = h.replacement->write(*h.text); rc != static_cast<LONG>(ERROR_SUCCESS))
            return rc;
    }
    if (const LONG rc = placeAll(hives); rc != static_cast<LONG>(ERROR_SUCCESS))
        return rc;
    for (HiveInChange& h : hives) {
        if (!h.changed)
            continue;
        const FileIdentity identity = h.replacement->identity();
        remember(h.change->hive, {h.where.file, identity, settledAt(identity, timeNow()), std::move(h.text),
                                  std::move(h.root)});
    }
    return static_cast<LONG>(ERROR_SUCCESS);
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

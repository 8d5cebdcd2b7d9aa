#include "platform/registry/HiveJournal.h"

#include "platform/kernel/LastError.h"
#include "platform/registry/FolderLock.h"
#include "platform/registry/HiveFile.h"

#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/random.h>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr LONG kSuccess = static_cast<LONG>(ERROR_SUCCESS);
constexpr LONG kNotFound = static_cast<LONG>(ERROR_FILE_NOT_FOUND);
constexpr std::string_view kOldSuffix = ".old";
constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::string_view kMagic = "Fennick hive journal";
constexpr std::string_view kEnd = "end";
constexpr std::size_t kIdBytes = 16;

LONG errnoCode() {
    return static_cast<LONG>(errorFromErrno(errno));
}

std::string newFileOf(const std::string& file) {
    return file + std::string(kNewHiveSuffix);
}
std::string oldFileOf(const std::string& file) {
    return file + std::string(kOldSuffix);
}
std::string journalOf(const std::string& file) {
    return file + std::string(kJournalSuffix);
}

std::string baseName(const std::string& file) {
    return std::filesystem::path(file).filename().string();
}

// What a journal says: the change it belongs to, every hive of the change in the order of their
// locks, and which of them it lies beside. The first hive's journal is the change's commit.
struct Journal {
    std::string id; // empty for a journal that was torn before it was flushed
    std::size_t position = 0;
    std::vector<std::string> files;
};

// Fields end in a NUL, which no path holds.
std::string journalText(const std::string& id, std::size_t position, const std::vector<std::string>& files) {
    std::string text;
    const auto field = [&](std::string_view value) {
        text += value;
        text += '\0';
    };
    field(kMagic);
    field(id);
    field(std::to_string(position));
    for (const auto& file : files)
        field(file);
    field(kEnd);
    return text;
}

// The journal in text; a text that is not whole gives an empty id.
Journal parseJournal(std::string_view text) {
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos)
            return {};
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (fields.size() < 5 || fields.front() != kMagic || fields.back() != kEnd ||
        fields[1].size() != 2 * kIdBytes)
        return {};
    Journal journal;
    const std::string_view position = fields[2];
    const auto [last, error] =
        std::from_chars(position.data(), position.data() + position.size(), journal.position);
    journal.files.assign(fields.begin() + 3, fields.end() - 1);
    if (error != std::errc() || last != position.data() + position.size() ||
        journal.position >= journal.files.size())
        return {};
    journal.id = std::string(fields[1]);
    return journal;
}

// Reads the journal beside the hive file: kNotFound when there is none.
LONG readJournal(const std::string& file, Journal& journal) {
    Descriptor fd(::open(journalOf(file).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid())
        return errnoCode();
    // No journal is longer than a few paths: a longer one is damaged.
    std::string text;
    if (!fd.readAll(text, 64 * 1024))
        return errnoCode();
    journal = parseJournal(text);
    return kSuccess;
}

// Whether the change of a journal was made: its first hive's journal belongs to it.
LONG committed(const Journal& journal, bool& made) {
    made = false;
    if (journal.id.empty())
        return kSuccess;
    if (journal.position == 0) {
        made = true;
        return kSuccess;
    }
    Journal first;
    const LONG rc = readJournal(journal.files.front(), first);
    if (rc == kNotFound)
        return kSuccess;
    made = rc == kSuccess && first.id == journal.id;
    return rc;
}

LONG removeIfThere(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? kSuccess : errnoCode();
}

// Makes the folder's names last, as far as the file system can tell; as for a single hive's
// replacement, a failure here loses nothing a kill could.
void flushFolder(int folderFd) {
    ::fsync(folderFd);
}

LONG writeJournal(const JournalledHive& hive, const std::string& text) {
    Descriptor fd(::open(journalOf(hive.file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         hive.fileMode));
    if (!fd.valid())
        return errnoCode();
    if (!fd.writeAll(text) || ::fsync(fd.get()) != 0)
        return errnoCode();
    flushFolder(hive.folderFd);
    return kSuccess;
}

// A change made: the hive's new file takes its place (unless it already has; after a going back
// that was cut short it may bear both names) and the old one goes.
LONG finishHive(const std::string& file, int folderFd) {
    if (::rename(newFileOf(file).c_str(), file.c_str()) != 0 && errno != ENOENT)
        return errnoCode();
    LONG rc = removeIfThere(newFileOf(file));
    if (rc == kSuccess)
        rc = removeIfThere(oldFileOf(file));
    flushFolder(folderFd);
    return rc;
}

// A change not made: the hive file was never replaced, so only the new and old names go.
LONG undoHive(const std::string& file, int folderFd) {
    LONG rc = removeIfThere(newFileOf(file));
    if (rc == kSuccess)
        rc = removeIfThere(oldFileOf(file));
    flushFolder(folderFd);
    return rc;
}

// The journals of the hives that take part, the first hive's last: until it goes, the others
// still tell the change was made.
LONG removeJournals(const std::vector<std::string>& files, const std::vector<int>& folderFds,
                    const std::vector<bool>& part) {
    for (std::size_t i = files.size(); i-- > 0;) {
        if (!part[i])
            continue;
        if (const LONG rc = removeIfThere(journalOf(files[i])); rc != kSuccess)
            return rc;
        flushFolder(folderFds[i]);
    }
    return kSuccess;
}

// Settles a change under the locks of all its hives: every hive whose journal still belongs to it
// is finished or undone, and then the journals go.
LONG settleLocked(const Journal& journal, const std::vector<int>& folderFds, bool made) {
    const std::size_t n = journal.files.size();
    std::vector<bool> part(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        Journal own;
        part[i] = folderFds[i] >= 0 && readJournal(journal.files[i], own) == kSuccess && own.id == journal.id;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!part[i])
            continue;
        const LONG rc =
            made ? finishHive(journal.files[i], folderFds[i]) : undoHive(journal.files[i], folderFds[i]);
        if (rc != kSuccess)
            return rc;
    }
    return removeJournals(journal.files, folderFds, part);
}

bool newId(std::string& id) {
    unsigned char bytes[kIdBytes];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    id.clear();
    for (unsigned char b : bytes) {
        id += kDigits[b >> 4];
        id += kDigits[b & 15];
    }
    return true;
}

// Undoes a change of the caller's before it was made, or after the going back: the first journal
// goes first, since with it the others would stand for a change made. False when it stays.
bool undoAll(const std::vector<std::string>& files, const std::vector<int>& folderFds) {
    if (removeIfThere(journalOf(files.front())) != kSuccess)
        return false;
    flushFolder(folderFds.front());
    for (std::size_t i = 0; i < files.size(); ++i)
        undoHive(files[i], folderFds[i]);
    removeJournals(files, folderFds, std::vector<bool>(files.size(), true));
    return true;
}

// Goes back from a change that was made but whose hive `failed` could not take its new file,
// while the locks still keep every reader out: each hive placed before it gets its new file back
// as pending and its old one back in place; then the change is undone. Where that fails, the
// change stands (ERROR_SUCCESS), and the next access finishes it.
LONG goBack(const std::vector<std::string>& files, const std::vector<int>& folderFds, std::size_t failed,
            const std::vector<bool>& hadOld, LONG failure) {
    for (std::size_t i = 0; i < failed; ++i) {
        const std::string& file = files[i];
        if (::link(file.c_str(), newFileOf(file).c_str()) != 0)
            return kSuccess;
        if ((hadOld[i] ? ::rename(oldFileOf(file).c_str(), file.c_str()) : ::unlink(file.c_str())) != 0)
            return kSuccess;
        flushFolder(folderFds[i]);
    }
    return undoAll(files, folderFds) ? failure : kSuccess;
}

} // namespace

LONG replaceTogether(const std::vector<JournalledHive>& hives) {
    std::vector<std::string> files;
    std::vector<int> fds;
    for (const auto& hive : hives) {
        files.push_back(hive.file);
        fds.push_back(hive.folderFd);
    }
    std::string id;
    if (!newId(id))
        return errnoCode();
    // A second name for each old file, to go back to. It also shows a file that cannot be replaced
    // (immutable, append-only) before anything has changed.
    LONG rc = kSuccess;
    std::vector<bool> hadOld(hives.size(), false);
    for (std::size_t i = 0; rc == kSuccess && i < hives.size(); ++i) {
        if (::link(files[i].c_str(), oldFileOf(files[i]).c_str()) == 0)
            hadOld[i] = true;
        else if (errno != ENOENT)
            rc = errnoCode();
    }
    // The journals, the first hive's last: writing it makes the change.
    for (std::size_t i = hives.size(); rc == kSuccess && i-- > 0;)
        rc = writeJournal(hives[i], journalText(id, i, files));
    if (rc != kSuccess) {
        undoAll(files, fds);
        return rc;
    }
    for (std::size_t i = 0; i < hives.size(); ++i) {
        if (::rename(newFileOf(files[i]).c_str(), files[i].c_str()) != 0)
            return goBack(files, fds, i, hadOld, errnoCode());
        flushFolder(fds[i]);
    }
    // Made: what is left over goes, and a failure here leaves only work that the next access does.
    for (std::size_t i = 0; i < hives.size(); ++i)
        finishHive(files[i], fds[i]);
    removeJournals(files, fds, std::vector<bool>(files.size(), true));
    return kSuccess;
}

bool journalPending(int folderFd, const std::string& file) {
    struct stat st {};
    return ::fstatat(folderFd, (baseName(file) + std::string(kJournalSuffix)).c_str(), &st,
                     AT_SYMLINK_NOFOLLOW) == 0 ||
           errno != ENOENT;
}

LONG settleJournal(const std::string& file) {
    Journal journal;
    LONG rc = readJournal(file, journal);
    if (rc == kNotFound)
        return kSuccess;
    if (rc != kSuccess)
        return rc;
    // A torn journal names nothing for sure; the change it began was never made.
    if (journal.id.empty())
        journal.files = {file};
    std::vector<std::string> folders;
    for (const auto& hive : journal.files) {
        const std::string folder = std::filesystem::path(hive).parent_path().string();
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && !mayChangeHiveAt(folder, hive))
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        folders.push_back(folder);
    }
    const auto locks = lockFolders(folders, true);
    std::vector<int> fds;
    for (const auto& lock : locks) {
        if (!lock->locked() && lock->error() != ENOENT)
            return static_cast<LONG>(errorFromErrno(lock->error()));
        fds.push_back(lock->locked() ? lock->fd() : -1); // a hive whose folder is gone takes no part
    }
    // Another process may have settled it while the locks were awaited.
    Journal again;
    rc = readJournal(journal.id.empty() ? file : journal.files[journal.position], again);
    if (rc == kNotFound || (rc == kSuccess && again.id != journal.id))
        return kSuccess;
    if (rc != kSuccess)
        return rc;
    bool made = false;
    if (rc = committed(journal, made); rc != kSuccess)
        return rc;
    return settleLocked(journal, fds, made);
}

std::string journalledContent(const std::string& file) {
    Journal journal;
    bool made = false;
    if (readJournal(file, journal) != kSuccess || committed(journal, made) != kSuccess || !made)
        return file;
    struct stat st {};
    return ::stat(newFileOf(file).c_str(), &st) == 0 ? newFileOf(file) : file;
}

void removeLeftovers(const std::string& file) {
    removeIfThere(newFileOf(file));
    removeIfThere(oldFileOf(file));
}

} // namespace platform

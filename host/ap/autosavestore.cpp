/*
 * Keeps crash-recovery copies of open drawings in one per-user folder shared by all running hosts.
 * Each host makes a lock file with a random name and holds an flock on it for its lifetime. Its
 * files are named "<id>.<serial>.dwg" and "<id>.<serial>.autosave", where each document gets a
 * serial from the store. start copies a document and posts the write to a background writer, and
 * finish waits for that writer and collects its failure messages. unowned lists the records of
 * hosts that no longer hold their lock; adopt and discard take those over or delete them, then
 * remove the dead host's lock file once nothing of that host is left.
 */
#include "ap/autosavestore.h"

#include "ap/docmanager.h"
#include "db/drawingfiler.h"
#include "rx/utf8.h"
#include "rx/wholefile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace hostap {

namespace {

namespace fs = std::filesystem;

// The owner is everything before the first dot of a file name, so ids must hold no dot; newId's
// "host-<pid>-<hex>" holds none.
constexpr std::string_view kLock = ".lock", kDrawing = ".dwg", kRecord = ".autosave";

// A record is a few "key=value" lines of UTF-8; a line break or backslash in a value
// (a path may hold either) is escaped, so that every value stays on its line.
std::string escaped(const std::wstring& value) {
    // Each character is handled once, so an escape is never escaped again: a path a\b becomes
    // a\\b.
    std::string out;
    for (const char c : hostrx::wideToUtf8(value)) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Pairs are read from left to right: the four characters a, \, \, n give a, \, n, which is a
// literal backslash and not a line break. A backslash before any other character yields that
// character, and a lone final backslash is kept. repairUtf8 runs first because the file's bytes
// may be ill-formed.
std::wstring unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return hostrx::utf8ToWide(hostrx::repairUtf8(out));
}

// Three lines; the time is in whole seconds, in decimal.
std::string recordText(const std::wstring& drawingPath, const std::wstring& documentName, std::time_t time) {
    return "path=" + escaped(drawingPath) + "\nname=" + escaped(documentName) + "\ntime=" + std::to_string(time) + "\n";
}

// A line splits at its first '=', so a value may itself hold '='. Lines without '=' and unknown
// keys are skipped, and a later duplicate key overwrites an earlier one. The result depends only
// on the last time line: a missing path or name leaves that field as it was. from_chars accepts a
// value that starts with digits even if other characters follow.
bool readRecord(const fs::path& path, FoundAutosave& found) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    bool timed = false;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string_view key(line.data(), eq), value(line.data() + eq + 1, line.size() - eq - 1);
        if (key == "path") found.drawingPath = unescaped(value);
        else if (key == "name") found.documentName = unescaped(value);
        else if (key == "time")
            timed = std::from_chars(value.data(), value.data() + value.size(), found.time).ec == std::errc();
    }
    return timed;
}

// Written whole under a temporary name, then renamed into place.
bool replaceFile(const fs::path& path, std::string_view bytes) {
    // The ".part" name has the extension ".part", so unowned never lists it, but ownerOf still
    // gives it to this host.
    fs::path temp = path;
    temp += ".part";
    std::error_code ec;
    if (hostrx::writeWholeFile(temp, bytes) != hostrx::WholeFileWrite::done) {
        fs::remove(temp, ec);
        return false;
    }
    // rename replaces an existing record in one step, so a reader sees either the old record or
    // the new one, never half of one.
    fs::rename(temp, path, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

// The host an autosave belongs to: its file name up to the first dot.
std::string ownerOf(const fs::path& file) {
    // "host-12-ab.3.autosave" and "host-12-ab.lock" both give "host-12-ab".
    const std::string name = file.filename().string();
    return name.substr(0, name.find('.'));
}

// Whether the host holds its lock; one whose lock file cannot be looked at counts as
// running, so that its autosaves are never taken on a guess.
bool runs(const fs::path& folder, const std::string& owner) {
    // The lock file is opened without O_CREAT, so probing it never makes one.
    const int fd = ::open((folder / (owner + std::string(kLock))).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;
    // Failing to get the lock means a live host holds it. Getting it means none does, and close
    // releases it again. An flock ends with the process that held it, so a crashed host's lock is
    // free.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// Compares the device and inode of the open descriptor with those of the file the path names now;
// this fails if the path was unlinked or now names another file.
bool sameFile(int fd, const fs::path& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

std::string newId() {
    std::random_device random;
    // Two 32-bit draws joined into 64 bits, printed as 16 zero-padded hex digits; the buffer has
    // room for those 16 and the terminator.
    const unsigned long long digits = (static_cast<unsigned long long>(random()) << 32) ^ random();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", digits);
    return "host-" + std::to_string(::getpid()) + "-" + text;
}

// A lock file of a new name, created and locked. Another host sweeping up the lock
// files of hosts that have gone may lock and unlink it in the moment between the two:
// the lock counts only when the name still leads to the file locked.
int lockedFile(const fs::path& folder, std::string& id) {
    // At most eight names are tried. A name that already exists means trying another; any other
    // open error means giving up.
    for (int attempt = 0; attempt < 8; ++attempt) {
        id = newId();
        const fs::path path = folder / (id + std::string(kLock));
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // If a sweeping host unlinked the file between open and flock, sameFile fails, and the
        // loop closes it and tries a new name.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, path)) return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

// With HOME unset or empty, the fallback is "/.local/state/..."; with HOME=/home/u it is
// /home/u/.local/state/<program>/autosave.
fs::path autosaveFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state) return fs::path(state) / "marvolt" / "autosave";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/") / ".local" / "state" / "marvolt" / "autosave";
}

AutosaveStore::AutosaveStore(fs::path folder) : m_folder(std::move(folder)) {}

bool AutosaveStore::takeLock() {
    // std::exchange marks the first attempt, so a failed lock is never tried again and later calls
    // return false.
    if (m_lockFd >= 0 || std::exchange(m_lockTried, true)) return m_lockFd >= 0;
    std::error_code ec;
    // Errors here are ignored; if the folder is unusable, lockedFile's open fails instead.
    fs::create_directories(m_folder, ec);
    // Drawings hold the user's work: the folder is the user's alone, as XDG asks.
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    m_lockFd = lockedFile(m_folder, m_id);
    if (m_lockFd < 0) m_id.clear();
    return m_lockFd >= 0;
}

// Waits first so that no write is still going into the folder once the lock goes. Autosaves of
// documents never removed stay behind, and with the lock file gone, runs reports this host as not
// running, so another host offers them.
AutosaveStore::~AutosaveStore() {
    m_writer.waitIdle();
    if (m_lockFd < 0) return;
    std::error_code ec;
    fs::remove(m_folder / (m_id + std::string(kLock)), ec);
    ::close(m_lockFd);
}

fs::path AutosaveStore::drawingFile(int serial) const {
    return m_folder / (m_id + "." + std::to_string(serial) + std::string(kDrawing));
}

fs::path AutosaveStore::recordFile(int serial) const {
    return m_folder / (m_id + "." + std::to_string(serial) + std::string(kRecord));
}

// try_emplace inserts only for a document not seen yet, so each document keeps its first serial;
// serials are never reused.
int AutosaveStore::serialOf(const AcApDocument& doc) {
    const auto [at, added] = m_serials.try_emplace(&doc, m_nextSerial);
    if (added) ++m_nextSerial;
    return at->second;
}

// False without posting when there is no database, no lock or no copy. True means the write was
// posted, not that it succeeded; a failure shows up in finish.
bool AutosaveStore::start(const AcApDocument& doc, const std::wstring& documentName) {
    if (!doc.database() || !takeLock()) return false;
    std::shared_ptr<AcDbDatabase> copy = doc.database()->copyForWriting();
    if (!copy) return false;
    const int serial = serialOf(doc);
    const fs::path drawing = drawingFile(serial), record = recordFile(serial);
    const std::string text = recordText(doc.fileName(), documentName, std::time(nullptr));
    // The failure message names the file, or the document name when the file name is empty.
    const std::wstring name = doc.fileName()[0] ? std::wstring(doc.fileName()) : documentName;
    // The task uses this store; the destructor's waitIdle keeps the store alive until the task
    // ends.
    m_writer.post([this, copy = std::move(copy), drawing, record, text, name]() mutable {
        bool written = false;
        try {
            hostdb::DrawingFiler* filer = hostdb::drawingFiler();
            // The record is written only after the drawing is, so a record first appears beside a
            // written drawing.
            written = filer && filer->write(*copy, hostrx::utf8ToWide(drawing.string()), hostdb::WriteKind::copy) ==
                                   Acad::eOk &&
                      replaceFile(record, text);
        } catch (const std::exception&) {
            written = false;
        }
        copy.reset();
        if (written) return;
        const std::lock_guard lock(m_failuresMutex);
        m_failures.push_back(L"Cannot autosave " + name + L" into " + hostrx::utf8ToWide(m_folder.string()) + L".");
    });
    return true;
}

// Waits for every posted write, then hands over the messages and leaves the list empty.
std::vector<std::wstring> AutosaveStore::finish() {
    m_writer.waitIdle();
    const std::lock_guard lock(m_failuresMutex);
    return std::exchange(m_failures, {});
}

bool AutosaveStore::has(const AcApDocument& doc) const { return m_serials.count(&doc) > 0; }

// A document without a serial is left alone. The record goes before the drawing, and errors are
// ignored.
void AutosaveStore::remove(const AcApDocument& doc) {
    const auto it = m_serials.find(&doc);
    if (it == m_serials.end()) return;
    // A write under way would put the autosave back after it was removed.
    m_writer.waitIdle();
    std::error_code ec;
    fs::remove(recordFile(it->second), ec);
    fs::remove(drawingFile(it->second), ec);
    m_serials.erase(it);
}

std::vector<FoundAutosave> AutosaveStore::unowned() const {
    std::vector<FoundAutosave> found;
    std::map<std::string, bool> running;
    std::error_code ec;
    // runs is checked once for each owner during a scan and its answer cached in running.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string owner = ownerOf(file);
        // Only ".autosave" files count, so lock files, drawings and ".part" files are skipped, and
        // so are this host's own files.
        if (file.extension() != fs::path(kRecord) || owner == m_id) continue;
        auto known = running.find(owner);
        if (known == running.end()) known = running.emplace(owner, runs(m_folder, owner)).first;
        if (known->second) continue;
        FoundAutosave autosave;
        autosave.record = file;
        // The drawing's path comes from swapping the extension; whether that file exists is not
        // checked.
        autosave.drawing = fs::path(file).replace_extension(fs::path(kDrawing));
        if (readRecord(file, autosave)) found.push_back(std::move(autosave));
    }
    // Newest first; equal times are ordered by record path, so the order is stable.
    std::sort(found.begin(), found.end(), [](const FoundAutosave& a, const FoundAutosave& b) {
        return a.time != b.time ? a.time > b.time : a.record < b.record;
    });
    return found;
}

bool AutosaveStore::adopt(const FoundAutosave& found, const AcApDocument& doc) {
    if (!takeLock()) return false;
    const int serial = serialOf(doc);
    std::error_code ec;
    // The record names the autosave: whoever renames it first has it.
    fs::rename(found.record, recordFile(serial), ec);
    if (ec) {
        m_serials.erase(&doc);
        return false;
    }
    // Once the record has moved, a failure moving the drawing is ignored.
    fs::rename(found.drawing, drawingFile(serial), ec);
    forgetIfGone(ownerOf(found.record));
    return true;
}

void AutosaveStore::discard(const FoundAutosave& found) const {
    std::error_code ec;
    fs::remove(found.record, ec);
    fs::remove(found.drawing, ec);
    forgetIfGone(ownerOf(found.record));
}

// The lock file is removed only when no live host holds it and the folder holds no other file of
// that owner, ".part" files included.
void AutosaveStore::forgetIfGone(const std::string& owner) const {
    const fs::path lock = m_folder / (owner + std::string(kLock));
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        bool left = false;
        std::error_code ec;
        for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end && !left; it.increment(ec))
            left = ownerOf(it->path()) == owner && it->path().extension() != fs::path(kLock);
        if (!left) fs::remove(lock, ec);
    }
    ::close(fd);
}

}  // namespace hostap

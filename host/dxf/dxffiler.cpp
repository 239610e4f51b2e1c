#include "dxffiler.h"

#include "dxfreader.h"
#include "filebytes.h"
#include "dxfwriter.h"
#include "textcodec.h"

#include "../db/database.h"
#include "../rx/pathtext.h"
#include "../rx/utf8.h"
#include "../rx/wholefile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

namespace hostdxf {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSaveMark = ".marvolt-save-";
// A name holds at most 255 bytes: the temporary file takes the drawing's name cut short
// enough that the mark and a process id still fit.
constexpr std::size_t kLongestSavePrefix = 255 - kSaveMark.size() - 10;

// The name of target's temporary files up to the process id.
std::string savePrefix(const fs::path& target) {
    return target.filename().native().substr(0, kLongestSavePrefix) + std::string(kSaveMark);
}

// The process id a temporary file of target's saves carries, or none for any other name.
std::optional<pid_t> saverOf(const fs::path& entry, const fs::path& target) {
    const std::string name = entry.filename().string();
    const std::string prefix = savePrefix(target);
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() - prefix.size() > 9) return std::nullopt;
    pid_t pid = 0;
    for (const char c : std::string_view(name).substr(prefix.size())) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 ? std::optional(pid) : std::nullopt;
}

// A process that runs, even one this user may not signal, keeps its file.
bool runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// A save killed while writing (power loss, a crash, kill -9) leaves its partial file
// beside the drawing; the next save of the drawing takes those whose process has gone.
// Another process's save in progress is left alone, and so is anything not ours to judge.
void removeStaleSaves(const fs::path& target) {
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto pid = saverOf(it->path(), target);
        if (!pid || *pid == ::getpid() || runs(*pid)) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) fs::remove(it->path(), ignored);
    }
}

fs::path tempFor(const fs::path& target) {
    return target.parent_path() / (savePrefix(target) + std::to_string(::getpid()));
}

// "plan.dwg" keeps "plan.bak"; a drawing that is itself named so has no backup.
std::optional<fs::path> backupOf(const fs::path& target) {
    fs::path backup = target;
    backup.replace_extension(".bak");
    return backup == target ? std::nullopt : std::optional(backup);
}

// A second name in the same folder for the drawing at target, by a hard link (the
// drawing's own bytes, whatever their size, and atomic), else by a copy where the file
// system has no links; none when there is no drawing there yet or neither works (the
// save goes on without a backup, the older one left as it was).
std::optional<fs::path> holdPrevious(const fs::path& target, const fs::path& backup) {
    std::error_code ec;
    if (!fs::is_regular_file(target, ec)) return std::nullopt;
    removeStaleSaves(backup);
    const fs::path held = tempFor(backup);
    fs::remove(held, ec);
    if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, held.c_str(), AT_SYMLINK_FOLLOW) == 0) return held;
    if (fs::copy_file(target, held, fs::copy_options::overwrite_existing, ec)) return held;
    fs::remove(held, ec);
    return std::nullopt;
}

class DxfFiler : public hostdb::DrawingFiler {
public:
    Acad::ErrorStatus read(AcDbDatabase& db, const std::wstring& path) override {
        auto& report = db.readReport();
        const fs::path p = hostrx::widePath(path);
        const std::wstring shown = hostrx::shownName(path);
        std::error_code ec;
        const auto status = fs::status(p, ec);
        if (ec || !fs::exists(status)) {
            report.message = L"The drawing " + shown + L" does not exist.";
            return Acad::eFileNotFound;
        }
        if (fs::is_directory(status)) {
            report.message = shown + L" is a folder, not a drawing.";
            return Acad::eIsAFolder;
        }
        if (!fs::is_regular_file(status)) {
            report.message = L"The path " + shown + L" is not a file.";
            return Acad::eNotAFile;
        }
        auto bytes = FileBytes::open(p);
        if (!bytes) {
            report.message = L"The drawing " + shown + L" cannot be read.";
            return Acad::eFileAccessErr;
        }
        return readDrawingBytes(db, std::move(bytes), path);
    }

    Acad::ErrorStatus write(const AcDbDatabase& db, const std::wstring& path, hostdb::WriteKind kind) override {
        const bool save = kind == hostdb::WriteKind::save;
        const std::string text = writeDrawing(db, save ? Preview::drawn : Preview::kept);
        const fs::path target = hostrx::widePath(path);
        std::error_code ec;
        if (fs::is_directory(target, ec)) return Acad::eIsAFolder;
        removeStaleSaves(target);
        // Write beside the target and rename over it: the old file survives any failure.
        const fs::path temp = tempFor(target);
        if (const auto written = hostrx::writeWholeFile(temp, text); written != hostrx::WholeFileWrite::done) {
            fs::remove(temp, ec);
            return written == hostrx::WholeFileWrite::notOpened ? Acad::eFileAccessErr : Acad::eWriteError;
        }
        std::optional<fs::path> backup = save ? backupOf(target) : std::nullopt;
        // The previous drawing takes a second name first, so that the rename below
        // keeps it; the backup's own name changes only once the save went through.
        const std::optional<fs::path> previous = backup ? holdPrevious(target, *backup) : std::nullopt;
        fs::rename(temp, target, ec);
        if (ec) {
            fs::remove(temp, ec);
            if (previous) fs::remove(*previous, ec);
            return Acad::eWriteError;
        }
        if (previous) {
            fs::rename(*previous, *backup, ec);
            if (ec) fs::remove(*previous, ec);
        }
        return Acad::eOk;
    }
};

}  // namespace

hostdb::DrawingFiler& dxfFiler() {
    static DxfFiler filer;
    return filer;
}

}  // namespace hostdxf

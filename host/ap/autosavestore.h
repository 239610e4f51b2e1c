#pragma once

#include "ap/serialworker.h"

#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class AcApDocument;

namespace hostap {

// An autosave that the folder holds: the drawing as it was autosaved, and its record.
struct FoundAutosave {
    std::filesystem::path drawing;  // the autosaved drawing
    std::filesystem::path record;   // its record beside it
    std::wstring drawingPath;       // the drawing's own file; empty for an untitled drawing
    std::wstring documentName;      // the document's name as the host showed it
    std::time_t time = 0;           // when it was autosaved
};

// Where the user's autosaves live: $XDG_STATE_HOME/marvolt/autosave, else
// ~/.local/state/marvolt/autosave.
std::filesystem::path autosaveFolder();

// This host's share of the autosave folder.
//
// Every running host holds a lock file of its own there, "ID.lock", locked with flock
// while the host lives; its autosaves are "ID.N.dwg" with the record "ID.N.autosave"
// beside it, N one per document. An autosave belongs to the host named by its ID while
// that host holds its lock, and to nobody once it has gone (the kernel lets go of a lock
// when its process ends, however it ends), so no host ever takes a living host's
// autosaves. The ID carries random digits as well as the process id: a process id used
// again after a reboot must not make a dead host's autosaves look owned.
//
// An autosave is written in two steps: the drawing is copied on the caller's thread
// (all that holds the user up), then written, the drawing before its record, on the
// store's writer thread by the filer's temporary file and rename. Only a record names an
// autosave, so a write cut short leaves no autosave that is not whole, only a stale
// drawing the next autosave of that document replaces.
class AutosaveStore {
public:
    // Touches nothing yet: the folder is made and the lock taken by the first autosave
    // (or adoption), so that a run that never autosaves leaves no trace.
    explicit AutosaveStore(std::filesystem::path folder);
    // Waits for the writes under way, then lets go of the lock and removes its file.
    // The autosaves stay: a host ended by a signal leaves them for the next one.
    ~AutosaveStore();
    AutosaveStore(const AutosaveStore&) = delete;
    AutosaveStore& operator=(const AutosaveStore&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }
    // Empty until the lock is taken.
    const std::string& id() const { return m_id; }

    // Starts the document's autosave, under documentName for an untitled drawing. False
    // when the folder cannot be used or the drawing cannot be copied.
    bool start(const AcApDocument& doc, const std::wstring& documentName);
    // Returns once every autosave started before is on disk; answers what failed since
    // the last call, a sentence each.
    std::vector<std::wstring> finish();
    // Whether the document has an autosave of this host (written or under way).
    bool has(const AcApDocument& doc) const;
    // Removes the document's autosave, after its write under way if any.
    void remove(const AcApDocument& doc);

    // The autosaves whose host no longer runs, newest first.
    std::vector<FoundAutosave> unowned() const;
    // Makes a found autosave this host's, as the autosave of doc: false when another
    // host took it first.
    bool adopt(const FoundAutosave& found, const AcApDocument& doc);
    // Deletes a found autosave.
    void discard(const FoundAutosave& found) const;

private:
    bool takeLock();
    std::filesystem::path drawingFile(int serial) const;
    std::filesystem::path recordFile(int serial) const;
    int serialOf(const AcApDocument& doc);
    // Removes the lock file of a host that has gone once none of its autosaves is left.
    void forgetIfGone(const std::string& owner) const;

    std::filesystem::path m_folder;
    std::string m_id;
    int m_lockFd = -1;
    bool m_lockTried = false;
    std::map<const AcApDocument*, int> m_serials;
    int m_nextSerial = 1;
    mutable std::mutex m_failuresMutex;
    std::vector<std::wstring> m_failures;
    // Last: it finishes its writes before the rest goes.
    SerialWorker m_writer;
};

}  // namespace hostap

#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class AcApDocument;

namespace hostap {
class AutosaveStore;
}

namespace hostapp {

// Keeps the open documents' unsaved changes in the autosave folder (ap/autosavestore.h)
// for as long as they are unsaved. With a timer (a person at the window) it autosaves
// every modified document that changed since its last autosave, every interval()
// minutes; scripts have no timer and write with @autosave (writeAll). A document saved
// or closed loses its autosave (forget), whichever way it was saved or closed.
//
// An autosave waits while a command is under way (a prompt, an open step, a locked
// document), so that it never keeps half a command; it is tried again shortly after.
//
// There is one at a time (autosaver()); the documents' closing is told to it while it lives.
class Autosaver : public QObject {
    Q_OBJECT
public:
    // Without a store autosave is off.
    Autosaver(std::unique_ptr<hostap::AutosaveStore> store, bool timed);
    ~Autosaver() override;
    Autosaver(const Autosaver&) = delete;
    Autosaver& operator=(const Autosaver&) = delete;

    // Null when autosave is off.
    hostap::AutosaveStore* store() const;

    // Minutes between autosaves, 0 for none; kept with the host's settings.
    static int interval();
    void setInterval(int minutes);

    // Writes the autosave of every modified document and returns once all are on disk;
    // false with why when one could not be written.
    bool writeAll(std::wstring& why);
    // The document was saved or is closing: its autosave goes.
    void forget(AcApDocument& doc);
    // The host ends without closing its documents (a signal): the autosaves stay for
    // the next host, the lock that made them this host's goes. Autosave is off after it.
    void leaveAutosaves();

private:
    void tick();
    bool busy() const;
    bool startFor(AcApDocument& doc, std::wstring& why);
    void restartTimer();
    void reportFailures();

    std::unique_ptr<hostap::AutosaveStore> m_store;
    QTimer m_timer;
    bool m_timed;
    // Each document's state (hostdb::UndoRecord::state) at its last autosave.
    std::map<const AcApDocument*, std::uint64_t> m_written;
};

// The autosaver while one exists, else nullptr.
Autosaver* autosaver();

}  // namespace hostapp

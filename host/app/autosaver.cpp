/*
 * Drives this host's AutosaveStore from a single-shot Qt timer whose period is the
 * autosave/minutes setting. On each tick, unless a command or a change is under way, it reports
 * the writes that failed since the last tick. It then starts an autosave of each modified document
 * whose undo state differs from the one recorded when its last autosave started. writeAll starts
 * every modified document and waits for them. leaveAutosaves lets the store go, and closing a
 * document removes its autosave through the document manager's closing listener.
 */
#include "app/autosaver.h"

#include "ap/autosavestore.h"
#include "ap/docmanager.h"
#include "app/mainwindow.h"
#include "db/undorecord.h"
#include "ed/commandline.h"
#include "ed/editor.h"
#include "rx/utf8.h"
#include "ui/framework/settings.h"

#include <chrono>

namespace hostapp {

namespace {

Autosaver* g_autosaver = nullptr;

const QString kIntervalKey = QStringLiteral("autosave/minutes");
constexpr int kDefaultMinutes = 10;
// A command under way puts the autosave off by this much, not by a whole interval.
constexpr std::chrono::seconds kRetry{30};

std::wstring documentName(AcApDocument& doc) {
    if (MainWindow* window = mainWindow()) return window->documentName(&doc).toStdWString();
    return doc.fileName();
}

}  // namespace

Autosaver* autosaver() { return g_autosaver; }

Autosaver::Autosaver(std::unique_ptr<hostap::AutosaveStore> store, bool timed)
    : m_store(std::move(store)), m_timed(timed) {
    g_autosaver = this;
    acDocManager->setDocumentClosingListener([this](AcApDocument& doc) { forget(doc); });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Autosaver::tick);
    restartTimer();
}

Autosaver::~Autosaver() {
    acDocManager->setDocumentClosingListener({});
    g_autosaver = nullptr;
}

hostap::AutosaveStore* Autosaver::store() const { return m_store.get(); }

// An unreadable or negative setting gives 10 minutes; 0 is kept and turns timed autosave off.
int Autosaver::interval() {
    bool ok = false;
    const int minutes = hostui::setting(kIntervalKey).toInt(&ok);
    return ok && minutes >= 0 ? minutes : kDefaultMinutes;
}

void Autosaver::setInterval(int minutes) {
    hostui::setSetting(kIntervalKey, minutes);
    restartTimer();
}

void Autosaver::restartTimer() {
    m_timer.stop();
    const int minutes = interval();
    // The timer is single-shot, so each tick restarts it; an untimed autosaver, or one without a
    // store, never starts it.
    if (m_timed && m_store && minutes > 0) m_timer.start(std::chrono::minutes(minutes));
}

// The drawing may be mid-change: a command waits for input, a document holds a lock, or an undo
// step is open.
bool Autosaver::busy() const {
    if (hosted::Editor::instance().isWaitingForInput()) return true;
    for (int i = 0; i < acDocManager->documentCount(); ++i) {
        const AcApDocument* doc = acDocManager->document(i);
        if (doc->lockCount() > 0 || (doc->database() && doc->database()->undoRecord().inStep())) return true;
    }
    return false;
}

bool Autosaver::startFor(AcApDocument& doc, std::wstring& why) {
    if (!m_store->start(doc, documentName(doc))) {
        why = L"Cannot autosave " + documentName(doc) + L" into " + hostrx::utf8ToWide(m_store->folder().string()) +
              L".";
        return false;
    }
    // The state is taken when the write starts, so a change made during the write counts as new at
    // the next tick.
    m_written[&doc] = doc.database()->undoRecord().state();
    return true;
}

void Autosaver::tick() {
    if (busy()) {
        m_timer.start(kRetry);
        return;
    }
    reportFailures();
    for (int i = 0; i < acDocManager->documentCount(); ++i) {
        AcApDocument& doc = *acDocManager->document(i);
        if (!doc.isModified() || !doc.database()) continue;
        const auto written = m_written.find(&doc);
        // A modified document that was autosaved after its last change is skipped.
        const bool changed = written == m_written.end() || written->second != doc.database()->undoRecord().state();
        std::wstring why;
        if (changed && !startFor(doc, why)) hosted::CommandLine::instance().print(L"\n" + why);
    }
    restartTimer();
}

// A timed autosave is not waited for: what failed is said at the next one.
void Autosaver::reportFailures() {
    for (const std::wstring& failure : m_store->finish()) hosted::CommandLine::instance().print(L"\n" + failure);
}

bool Autosaver::writeAll(std::wstring& why) {
    if (!m_store) {
        why = L"autosave is off";
        return false;
    }
    for (int i = 0; i < acDocManager->documentCount(); ++i) {
        AcApDocument& doc = *acDocManager->document(i);
        if (doc.isModified() && doc.database()) startFor(doc, why);
    }
    // why ends up holding the last failure, taking the one from finish if there is any.
    for (const std::wstring& failure : m_store->finish()) why = failure;
    return why.empty();
}

void Autosaver::leaveAutosaves() {
    m_timer.stop();
    m_written.clear();
    // The store's destructor waits for its writes and lets go of its lock; the autosaves stay on
    // disk.
    m_store.reset();
}

void Autosaver::forget(AcApDocument& doc) {
    m_written.erase(&doc);
    if (m_store) m_store->remove(doc);
}

}  // namespace hostapp

#include "app/recovery.h"

#include "ap/autosavestore.h"
#include "ap/docmanager.h"
#include "app/autosaver.h"
#include "app/mainwindow.h"
#include "ed/commandline.h"
#include "ed/prompts.h"
#include "ed/userio.h"
#include "rx/utf8.h"
#include "ui/framework/modal.h"

#include <ctime>
#include <cwchar>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace hostapp {

namespace {

// A found autosave and what reading it gave: null when it cannot be read.
struct Offered {
    hostap::FoundAutosave found;
    std::unique_ptr<AcDbDatabase> drawing;
};

// Read before the question, so that the question can name the damaged ones; a cut-short
// autosave comes through the recovering reader with its report.
std::unique_ptr<AcDbDatabase> readAutosave(const std::filesystem::path& file) {
    auto db = std::make_unique<AcDbDatabase>(false, true);
    if (db->readDwgFile(hostrx::utf8ToWide(file.string()).c_str(), _SH_DENYNO) != Acad::eOk) return nullptr;
    db->closeInput(true);
    return db;
}

std::wstring localTime(std::time_t time) {
    std::tm parts{};
    localtime_r(&time, &parts);
    wchar_t text[32];
    return std::wcsftime(text, std::size(text), L"%Y-%m-%d %H:%M", &parts) ? text : L"?";
}

std::wstring question(const std::vector<Offered>& offered) {
    std::wstring text = L"These drawings have autosaved changes that were never saved:";
    for (const Offered& o : offered) {
        const std::wstring& name = o.found.drawingPath.empty() ? o.found.documentName : o.found.drawingPath;
        text += L"\n" + name + L" (autosaved " + localTime(o.found.time) + L")";
        if (!o.drawing) text += L" (damaged)";
    }
    return text + L"\nOpen them?";
}

void open(Offered& o, hostap::AutosaveStore& store) {
    AcApDocument* doc = acDocManager->openReadDrawing(std::move(o.drawing), o.found.drawingPath);
    if (!doc) return;
    if (MainWindow* window = mainWindow(); window && o.found.drawingPath.empty())
        window->nameUntitled(doc, QString::fromStdWString(o.found.documentName));
    // Taken by another host in the meantime: the document is open all the same, and its
    // next autosave is this host's own.
    store.adopt(o.found, *doc);
}

}  // namespace

bool offerRecovery() {
    Autosaver* saver = autosaver();
    hostap::AutosaveStore* store = saver ? saver->store() : nullptr;
    if (!store) return false;
    std::vector<Offered> offered;
    for (hostap::FoundAutosave& found : store->unowned()) {
        std::unique_ptr<AcDbDatabase> drawing = readAutosave(found.drawing);
        offered.push_back({std::move(found), std::move(drawing)});
    }
    if (offered.empty()) return false;
    if (hostui::modalDriver().messageBox(L"Drawing Recovery", question(offered), MB_YESNO) == IDYES) {
        for (Offered& o : offered)
            if (o.drawing) open(o, *store);
    } else {
        for (const Offered& o : offered) store->discard(o.found);
    }
    acedUpdateDisplay();
    return true;
}

void autosaveCommand() {
    Autosaver* saver = autosaver();
    const std::wstring prompt =
        L"\nMinutes between autosaves, 0 for none <" + std::to_wstring(Autosaver::interval()) + L">: ";
    int minutes = 0;
    while (true) {
        const int rc = acedGetInt(prompt.c_str(), &minutes);
        if (rc != RTNORM) return;
        if (minutes >= 0) break;
        acutPrintf(L"\nEnter 0 or more minutes.");
    }
    if (saver) saver->setInterval(minutes);
}

void recoverCommand() {
    if (!offerRecovery()) acutPrintf(L"\nNo autosaved drawings to recover.");
}

}  // namespace hostapp

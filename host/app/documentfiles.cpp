/*
 * Opens and saves drawings through the document manager and the document's database, turning each
 * failure into a readable message and ExitStatus::fileFailed. A successful save also marks the
 * document unmodified and drops its autosave.
 */
#include "app/documentfiles.h"

#include "ap/docmanager.h"
#include "app/autosaver.h"
#include "rx/pathtext.h"

namespace hostapp {

ExitStatus openDrawing(const std::wstring& path, std::wstring& message) {
    AcApDocument* doc = nullptr;
    std::wstring why;
    const Acad::ErrorStatus es = acDocManager->openDocument(path, doc, why);
    if (es == Acad::eOk) return ExitStatus::done;
    // The manager's own reason is preferred; only when it gives none does the generic text for the
    // error status stand in.
    message = L"cannot open " + hostrx::shownName(path) + L": " + (why.empty() ? std::wstring(acadErrorStatusText(es)) : why);
    return ExitStatus::fileFailed;
}

ExitStatus saveDocument(AcApDocument& doc, const std::wstring& path, std::wstring& message) {
    // An empty path means the document's own file name; with both empty there is nowhere to save.
    const std::wstring target = path.empty() ? std::wstring(doc.fileName()) : path;
    if (target.empty()) {
        message = L"nothing to save, or no file name to save under";
        return ExitStatus::fileFailed;
    }
    if (const Acad::ErrorStatus es = doc.database()->saveAs(target.c_str()); es != Acad::eOk) {
        message = es == Acad::eRecoveredFromFile
                      ? hostrx::shownName(target) + L" is the damaged file this drawing was recovered from: save it under a new name"
                      : L"cannot save " + hostrx::shownName(target) + L" [" + acadErrorStatusText(es) + L"]";
        return ExitStatus::fileFailed;
    }
    // The name and the clean state change only after saveAs succeeded, so a failed save leaves the
    // document as it was.
    doc.setFileName(target);
    doc.setModified(false);
    // The drawing's file holds what the autosave held; one left behind would be offered
    // again after the next crash as changes never saved.
    if (Autosaver* saver = autosaver()) saver->forget(doc);
    return ExitStatus::done;
}

ExitStatus saveDrawing(const std::wstring& path, std::wstring& message) {
    if (AcApDocument* doc = curDoc()) return saveDocument(*doc, path, message);
    message = L"nothing to save, or no file name to save under";
    return ExitStatus::fileFailed;
}

}  // namespace hostapp

/*
 * Places a custom-property field in the current drawing. A key becomes the field code %<\AcVar
 * CustomDP.key>%, which a jig then places while the document is locked, either as MText or as a
 * straight or spline leader. A key holding the code's end mark is refused with a message before
 * anything starts. When the drawing does not hold the property, the user is told on the command
 * line.
 */
#include "fieldtab/fieldinsertion.h"

#include "fieldtab/leaderjig.h"
#include "fieldtab/mtextjig.h"
#include "fieldtab/propertyexchange.h"
#include "frame/commandlineprinter.h"
#include "frame/documentlock.h"

namespace {

// The mark that closes a field code; isFieldKey refuses any key that contains it.
constexpr const ACHAR* kCodeEnd = L">%";

void refuseKey(CWnd* parent, const std::wstring& key) {
    const std::wstring text = L"\"" + key + L"\" cannot be placed as a field: a field code ends at \">%\", "
                              L"and the key contains it.\nRename the key to place it.";
    MessageBoxW(parent ? parent->GetSafeHwnd() : nullptr, text.c_str(), L"Field Manager", MB_OK);
}

// A field of a key the drawing does not hold shows "####": the user is told before placing it.
void warnOfMissingProperty(AcDbDatabase* db, const std::wstring& key) {
    PropertyMap held;
    readCustomProperties(db, held);
    if (held.find(key) == held.end())
        printToCommandLine(L"\nThe drawing has no property \"%ls\" yet: the field shows #### until Save To This Drawing.",
                           key.c_str());
}

// Whether anything was added to the drawing.
bool runPlacement(const std::wstring& code, int insertMode) {
    // Mode 0 places MText with MTextJig, and modes 1 and 2 place a leader with LeaderJig, drawn as
    // a spline for 2. Any other mode adds nothing and answers false.
    switch (insertMode) {
        case 0: {
            MTextJig jig(code);
            jig.doIt();
            return !jig.referenceId.isNull();
        }
        case 1:
        case 2: {
            LeaderJig jig(code);
            jig.spline = insertMode == 2;
            jig.doit();
            return !jig.mtextId.isNull();
        }
        default: return false;
    }
}

}  // namespace

std::wstring fieldCodeFor(const std::wstring& key) { return L"%<\\AcVar CustomDP." + key + kCodeEnd; }

bool isFieldKey(const std::wstring& key) { return key.find(kCodeEnd) == std::wstring::npos; }

void placeField(CWnd* parent, const std::wstring& key, int insertMode) {
    if (!isFieldKey(key)) {
        refuseKey(parent, key);
        return;
    }
    const std::wstring code = fieldCodeFor(key);
    AcApDocument* document = acDocManager->curDocument();
    // With no current document, nothing is placed and the display is not updated.
    if (!document) return;
    {
        // A command waiting for input keeps the document; nothing is started inside its prompt.
        const DocumentLock lock(document, L"Field placement");
        if (!lock.locked()) return;
        if (CWnd* view = acedGetAcadDwgView()) view->SetFocus();
        warnOfMissingProperty(document->database(), key);
        runPlacement(code, insertMode);
    }
    // Runs after the lock's scope has closed, so the document is released before the display is
    // redrawn.
    acedUpdateDisplay();
}

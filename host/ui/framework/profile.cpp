/*
 * Stores the application's profile numbers in the host's settings under keys built from section
 * and entry, and hands out one application object for the whole process.
 */
#include "ui/framework/profile.h"

#include "ui/framework/settings.h"

namespace {

QString profileKey(LPCTSTR section, LPCTSTR entry) {
    return QStringLiteral("profile/") + QString::fromWCharArray(section) + QLatin1Char('/') + QString::fromWCharArray(entry);
}

}  // namespace

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const {
    // A null section or entry, or a stored value that does not read as a whole number, gives back
    // the default.
    if (!section || !entry) return static_cast<UINT>(defaultValue);
    bool whole = false;
    const int value = hostui::setting(profileKey(section, entry)).toInt(&whole);
    return static_cast<UINT>(whole ? value : defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    if (!section || !entry) return FALSE;
    hostui::setSetting(profileKey(section, entry), value);
    return TRUE;
}

CWinApp* AfxGetApp() {
    static CWinApp app;
    return &app;
}

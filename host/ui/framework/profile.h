#pragma once

#include "ui/framework/wintypes.h"

// The application's profile, where a window keeps a user's choices between sessions:
// whole numbers by section and entry, stored in the host's settings file.
class CWinApp {
public:
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
};

CWinApp* AfxGetApp();

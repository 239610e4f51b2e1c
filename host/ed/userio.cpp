/*
 * acedGetFullString reads one line of text into a caller's buffer of given length. acedAlert and
 * acedUpdateDisplay forward to handlers the host sets with setAlertHandler and setDisplayUpdater.
 * Without a handler, an alert is echoed on the command line and a display update does nothing.
 */
#include "ed/userio.h"

#include "ed/adscodes.h"
#include "ed/commandline.h"
#include "ed/editor.h"

#include <cwchar>

namespace {
void (*g_displayUpdater)() = nullptr;
void (*g_alertHandler)(const ACHAR*) = nullptr;
}

int acedGetFullString(int cronly, const ACHAR* prompt, ACHAR* result, std::size_t bufLen) {
    hosted::Editor& editor = hosted::Editor::instance();
    // Checked before asking, so a bad buffer consumes no input.
    if (!result || bufLen == 0) return RTERROR;
    const auto line = editor.ask(prompt ? prompt : L"", cronly ? hosted::Request::spacedText : hosted::Request::text);
    if (!line || hosted::Editor::isCancel(*line)) return RTCAN;
    std::wstring text = line->text;
    if (!cronly) text = text.substr(0, text.find_first_of(L" \t"));
    // bufLen counts the terminator: bufLen 10 takes at most 9 characters, and the message names 9.
    // An empty line gives "" with RTNORM.
    if (text.size() >= bufLen) {
        editor.reject(*line, L"a text of at most " + std::to_wstring(bufLen - 1) + L" characters");
        return RTCAN;
    }
    std::wmemcpy(result, text.c_str(), text.size() + 1);
    return RTNORM;
}

int acedAlert(const ACHAR* message) {
    if (g_alertHandler) {
        g_alertHandler(message ? message : L"");
        return RTNORM;
    }
    // With no handler set, the message is framed by "** " on a new command line.
    hosted::CommandLine::instance().print(std::wstring(L"\n** ") + (message ? message : L"") + L" **");
    return RTNORM;
}

void acedUpdateDisplay() {
    if (g_displayUpdater) g_displayUpdater();
}

namespace hosted {
void setDisplayUpdater(void (*update)()) { g_displayUpdater = update; }
void setAlertHandler(void (*alert)(const ACHAR*)) { g_alertHandler = alert; }
}  // namespace hosted

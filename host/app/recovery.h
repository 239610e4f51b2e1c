#pragma once

namespace hostapp {

// Drawing recovery: the autosaves that no running host owns are offered in one
// message box, "[Drawing Recovery] These drawings have autosaved changes that were never
// saved:", a line per drawing newest first, "PATH (autosaved YYYY-MM-DD HH:MM)" (an
// untitled drawing by its document name, " (damaged)" after one that cannot be read),
// then "Open them?". Yes opens each readable one as a modified document of its drawing's
// own file, holding what was autosaved (a cut-short one through the recovering reader,
// with its report), the last one current; the autosaves become this host's. A damaged one
// stays where it is, to be asked about again. No deletes every one named.
//
// Answers false when there was nothing to offer. Needs the autosaver (autosaver.h).
bool offerRecovery();

// The commands of the host's group (builtins.h). AUTOSAVE asks "Minutes between
// autosaves, 0 for none <N>: " and keeps the answer; RECOVER offers the autosaves at any
// time, or prints "No autosaved drawings to recover.".
void autosaveCommand();
void recoverCommand();

}  // namespace hostapp

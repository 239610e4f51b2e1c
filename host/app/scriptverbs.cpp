/*
 * Holds the table of script verbs and runs them: a "@NAME rest" file line goes through
 * runFileLine, while a "@ui" line is split by splitUiWords and run by actOnUiLine. Both look the
 * verb up in kVerbs by its name and by whether it is a file-line verb, so file verbs and @ui verbs
 * never reach each other. For a @ui verb, findTarget resolves the named control through
 * findControl, and refuses it when an open modal window bars the way, before the action runs.
 * Failures come back as false or a status, with the reason left in why.
 */
#include "app/scriptverbs.h"

#include "app/autosaver.h"
#include "app/documentfiles.h"
#include "app/uiverbs.h"
#include "ed/editor.h"
#include "ui/framework/frame.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cwctype>

namespace hostapp {

namespace {

// Exactly one path word is needed. A wrong word count returns false with why left empty, which
// runFileLine turns into its usage message; openDrawing's own failures fill v.why.
bool open(VerbCall& v) {
    if (v.words.size() != 2 || v.words[1].text.empty()) return false;
    return openDrawing(v.words[1].text, v.why) == ExitStatus::done;
}

bool save(VerbCall& v) {
    if (v.words.size() > 2) return false;
    return saveDrawing(v.words.size() == 2 ? v.words[1].text : std::wstring(), v.why) == ExitStatus::done;
}

// Returns once the autosaves are on disk: a test may kill the host right after.
bool autosave(VerbCall& v) {
    if (v.words.size() != 1) return false;
    if (Autosaver* saver = autosaver()) return saver->writeAll(v.why);
    v.why = L"this host keeps no autosaves";
    return false;
}

using enum VerbTarget;
using enum VerbReach;

// clang-format off
constexpr ScriptVerb kVerbs[] = {
    // name       file line  needs          modal window  action
    {L"open",     true,      none,          mainOnly,     &open},
    {L"save",     true,      none,          mainOnly,     &save},
    {L"autosave", true,      none,          mainOnly,     &autosave},
    {L"click",    false,     control,       inside,       &uiverbs::click},
    {L"dclick",   false,     control,       inside,       &uiverbs::dclick},
    {L"rclick",   false,     control,       inside,       &uiverbs::rclick},
    {L"select",   false,     control,       inside,       &uiverbs::click},
    {L"type",     false,     control,       inside,       &uiverbs::type},
    {L"key",      false,     control,       inside,       &uiverbs::key},
    {L"keys",     false,     none,          inside,       &uiverbs::keys},
    {L"focus",    false,     control,       inside,       &uiverbs::focus},
    {L"tick",     false,     control,       inside,       &uiverbs::tick},
    {L"untick",   false,     control,       inside,       &uiverbs::untick},
    {L"choose",   false,     control,       inside,       &uiverbs::choose},
    {L"header",   false,     control,       inside,       &uiverbs::header},
    {L"tab",      false,     control,       inside,       &uiverbs::tab},
    {L"browse",   false,     control,       inside,       &uiverbs::browse},
    {L"drag",     false,     control,       inside,       &uiverbs::drag},
    {L"close",    false,     control,       inside,       &uiverbs::close},
    {L"resize",   false,     control,       inside,       &uiverbs::resize},
    // The script's own popup menus and boxes take these while they are open.
    {L"menu",     false,     none,          answers,      &uiverbs::menu},
    {L"answer",   false,     none,          answers,      &uiverbs::answer},
    {L"dock",     false,     none,          mainOnly,     &uiverbs::dock},
    {L"show",     false,     control,       looks,        &uiverbs::show},
    {L"tip",      false,     control,       looks,        &uiverbs::tip},
    {L"shot",     false,     controlOrMain, looks,        &uiverbs::shot},
};
// clang-format on

const ScriptVerb* findVerb(std::wstring_view name, bool fileLine) {
    // Matches on both name and fileLine, so a @ui line naming open finds nothing. A miss returns
    // null.
    const auto it = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                 [&](const ScriptVerb& v) { return v.name == name && v.fileLine == fileLine; });
    return it == std::end(kVerbs) ? nullptr : it;
}

bool reachable(const QWidget* widget, const ModalReach& reach) {
    // With no modal window open, every widget is reachable. Otherwise a null widget, or one
    // outside the modal window, is not.
    if (!reach.open) return true;
    return reach.window && widget && (widget == reach.window || reach.window->isAncestorOf(widget));
}

// Finds what the verb works on; false with why when it is missing or out of reach.
bool findTarget(const ScriptVerb& verb, VerbCall& call, const ModalReach& reach) {
    // Checked before any control is sought, so a mainOnly verb is refused while a modal window is
    // open even when it needs no control.
    if (verb.reach == mainOnly && reach.open) {
        call.why = L"the main window cannot be used while a modal window is open";
        return false;
    }
    if (verb.target == none) return true;
    // With exactly one word after the verb, that word is not read as a control: the main frame is
    // the target, under the name main. With two or more words, the second names the control as for
    // other verbs.
    if (verb.target == controlOrMain && call.words.size() == 2) {
        call.control = {hostui::mainFrameWidget(), L"main"};
        return true;
    }
    // findControl fills why on its own failures. The fallback covers a verb with nothing after it,
    // such as "click" alone.
    if (call.words.size() < 2 || !findControl(call.words[1].text, call.control, call.why)) {
        if (call.why.empty()) call.why = L"the @ui " + call.words[0].text + L" line names no control";
        return false;
    }
    // Only inside verbs are held to the modal window; looks verbs may read any control while one
    // is open.
    if (verb.reach == inside && !reachable(call.control.widget, reach)) {
        call.why = call.control.name + L" is behind the open modal window";
        return false;
    }
    return true;
}

}  // namespace

std::span<const ScriptVerb> scriptVerbs() { return kVerbs; }

// Appends to words without clearing it. A double-quoted word may hold blanks, and \" stands for a
// quote; any other backslash is kept. For example, click "a \"b\"" x gives click, a "b" (quoted)
// and x. A closing quote ends a word even with no blank after it, and a quote inside an unquoted
// word is plain text. An unclosed quote returns false.
bool splitUiWords(const std::wstring& line, std::vector<UiWord>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (iswspace(static_cast<wint_t>(line[i]))) {
            ++i;
            continue;
        }
        UiWord word;
        if (line[i] == L'"') {
            word.quoted = true;
            ++i;
            for (; i < line.size() && line[i] != L'"'; ++i) {
                if (line[i] == L'\\' && i + 1 < line.size() && line[i + 1] == L'"') ++i;
                word.text += line[i];
            }
            if (i >= line.size()) return false;
            ++i;
        } else {
            while (i < line.size() && !iswspace(static_cast<wint_t>(line[i]))) word.text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

bool isUiLine(std::wstring_view line) {
    const std::wstring_view text = hosted::trimmed(line);
    // "@uix" is not a @ui line: the marker must stand alone or be followed by a blank or a tab.
    return text == L"@ui" || text.starts_with(L"@ui ") || text.starts_with(L"@ui\t");
}

bool actOnUiLine(const std::vector<UiWord>& words, ScriptModals* modals, std::wstring& why) {
    if (words.empty()) {
        why = L"an empty @ui line";
        return false;
    }
    // words[0] is looked up as the verb name, so the @ui marker itself must not be among the
    // words.
    const ScriptVerb* verb = findVerb(words[0].text, false);
    if (!verb) {
        why = L"no @ui action is named " + words[0].text;
        return false;
    }
    VerbCall call;
    call.words = words;
    call.modals = modals;
    // The action runs only once a target is found. why is copied back on success too, so it holds
    // whatever the action left there.
    const bool done = findTarget(*verb, call, modals ? modals->reach() : ModalReach{}) && verb->action(call);
    why = call.why;
    if (call.settle) settleWindows();
    return done;
}

ExitStatus runFileLine(const std::wstring& line, std::wstring& message) {
    // A path is the rest of the line, blanks and quotes included.
    const std::wstring_view text = hosted::trimmed(line);
    // The name runs from after the first character, taken to be the @, up to the first blank or
    // tab; the trimmed rest is one word. For "@save  my plan.dwg " that gives save and my
    // plan.dwg.
    const auto gap = text.find_first_of(L" \t");
    const std::wstring name(text.substr(1, gap == std::wstring_view::npos ? std::wstring_view::npos : gap - 1));
    std::vector<UiWord> words{{name}};
    if (gap != std::wstring_view::npos) words.push_back({std::wstring(hosted::trimmed(text.substr(gap)))});
    const ScriptVerb* verb = text.starts_with(L"@") ? findVerb(name, true) : nullptr;
    VerbCall call;
    call.words = std::move(words);
    // A verb that fails with an empty why falls through to the usage message with notACommand.
    // Examples are @open with no path or @autosave with a word after it, and the same happens to a
    // name that is no file verb.
    if (verb && verb->action(call)) return ExitStatus::done;
    if (verb && !call.why.empty()) {
        message = call.why;
        return ExitStatus::fileFailed;
    }
    message = L"\"" + std::wstring(text) + L"\" is not a file action (@open PATH or @save [PATH])";
    return ExitStatus::notACommand;
}

void settleWindows() {
    // Each pass handles what is pending when it starts, so events posted while one pass runs are
    // handled by a later one.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace hostapp

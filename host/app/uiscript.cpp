/*
 * Drives the windows from a script: UiScript wraps an input source, passes its plain lines to
 * whoever calls next(), and acts on each "@ui" line it meets on the way through splitUiWords and
 * actOnUiLine. Lines a person gives at the window and lines that menu macros type wait in m_typed,
 * which next() drains before reading the wrapped source. When the window layer opens a modal
 * window, runDialog, messageBox, chooseFile or popupMenu push a Modal onto m_modals. pump then
 * feeds that window "@ui" lines until it closes. answer and choosePopupEntry write the result into
 * the Waiting record that the pushing call reads back.
 */
#include "app/uiscript.h"

#include "app/commandlinewidget.h"
#include "app/guiinput.h"
#include "app/mainwindow.h"
#include "app/scriptverbs.h"
#include "ed/commandline.h"
#include "ed/editor.h"
#include "ui/framework/boxbuttons.h"
#include "ui/framework/dialog.h"
#include "ui/render/drawingview.h"

#include <QAbstractButton>

#include <algorithm>
#include <utility>

namespace hostapp {

namespace {

// All output goes to the command line's transcript, which next() measures to decide whether the
// prompt must be shown again.
void print(const std::wstring& text) { hosted::CommandLine::instance().print(text); }

}  // namespace

// Without a main window only the modal driver is set and no window input is taken. Each connection
// uses m_context as its context, so Qt drops it when this object is destroyed.
UiScript::UiScript(hosted::InputSource& lines) : m_lines(lines) {
    hostui::setModalDriver(this);
    MainWindow* window = mainWindow();
    if (!window) return;
    CommandInputLine* typed = window->commandLine()->input();
    QObject::connect(typed, &CommandInputLine::submitted, &m_context,
                     [this](const QString& text) { givePersonsLine(text.toStdWString()); });
    // Cancelling at the command line arrives as the line "^C", and a right-click in the view as an
    // empty line.
    QObject::connect(typed, &CommandInputLine::cancelled, &m_context, [this] { givePersonsLine(L"^C"); });
    QObject::connect(window->view(), &hostui::DrawingView::rightClicked, &m_context,
                     [this] { givePersonsLine(L""); });
    // A click is an answer only when clickAnswer turns the point into a line for m_request, the
    // prompt now waiting, using the view's current scale; otherwise it is ignored.
    QObject::connect(window->view(), &hostui::DrawingView::pointClicked, &m_context, [this](const AcGePoint3d& p) {
        const MainWindow* main = mainWindow();
        auto line = main ? clickAnswer(m_request, p, main->view()->unitsPerPixel()) : std::nullopt;
        if (!line) return;
        line->number = m_actingLine;
        m_typed.push_back(std::move(*line));
    });
}

// The line is numbered as the "@ui" line acting now, so a rejection points at that line, and it
// queues behind the lines already typed.
void UiScript::givePersonsLine(std::wstring text) {
    hosted::InputLine line = hosted::personsLine(std::move(text));
    line.number = m_actingLine;
    m_typed.push_back(std::move(line));
}

UiScript::~UiScript() { hostui::setModalDriver(nullptr); }

std::optional<hosted::InputLine> UiScript::next(hosted::Request request) {
    // The prompt waiting for this line. When "@ui" lines print facts or set off output,
    // the prompt is shown again below them, so that the answer stands beside it.
    const std::wstring& transcript = hosted::CommandLine::instance().transcript();
    const std::size_t printedBefore = transcript.size();
    const std::size_t lineStart = transcript.rfind(L'\n');
    // For example, a transcript ending "...\nSpecify point: " gives the prompt "Specify point: ",
    // and one with no newline gives the whole text.
    const std::wstring prompt = transcript.substr(lineStart == std::wstring::npos ? 0 : lineStart + 1);
    // The command line's keys behave as the waiting prompt wants (Space, the history).
    CommandInputLine* typed = mainWindow() ? mainWindow()->commandLine()->input() : nullptr;
    // Restore puts back the command line's request and m_request on every return, so a "@ui" line
    // whose action prompts again (a nested next()) leaves the outer prompt as it found it.
    const hosted::Request outer = typed ? typed->request() : request;
    if (typed) typed->setRequest(request);
    struct Restore {
        CommandInputLine* typed;
        hosted::Request outer;
        std::optional<hosted::Request>& waiting;
        std::optional<hosted::Request> outerWaiting;
        ~Restore() {
            if (typed) typed->setRequest(outer);
            waiting = outerWaiting;
        }
    } restore{typed, outer, m_request, std::exchange(m_request, request)};
    while (true) {
        if (hosted::Editor::instance().failed()) return std::nullopt;
        std::optional<hosted::InputLine> line;
        // Typed lines always come before the script's own lines.
        if (m_typed.empty()) {
            line = m_lines.next(request);
        } else {
            line = std::move(m_typed.front());
            m_typed.pop_front();
        }
        if (!line || !isUiLine(line->text)) {
            // The prompt is reprinted only when something was printed since this call began and a
            // line is about to answer it.
            if (line && transcript.size() != printedBefore && !prompt.empty()) print(L"\n" + prompt);
            return line;
        }
        act(*line);
    }
}

// Refusal only raises m_typingRefused, and act checks it after the whole "@ui" line, so the line
// fails even if actOnUiLine reported success.
bool UiScript::typeAhead(const std::vector<hosted::InputLine>& lines) {
    if (!m_modals.empty()) {
        m_typingRefused = true;
        return false;
    }
    // Each line is copied so that it can be renumbered.
    for (hosted::InputLine line : lines) {
        line.number = m_actingLine;
        m_typed.push_back(std::move(line));
    }
    return true;
}

void UiScript::act(const hosted::InputLine& line) {
    std::vector<UiWord> words;
    std::wstring why;
    // Saved and restored because an action can pump nested "@ui" lines for a modal window, and
    // each of them sets its own number.
    const int outerLine = std::exchange(m_actingLine, line.number);
    m_typingRefused = false;
    const std::wstring text(hosted::trimmed(line.text));
    // The first three characters, the "@ui" word, are dropped before the rest is split into words.
    bool done = splitUiWords(text.substr(3), words);
    if (!done) why = L"a quote is not closed";
    else done = actOnUiLine(words, this, why);
    if (std::exchange(m_typingRefused, false)) {
        done = false;
        why = L"the main window's menus cannot be used while a modal window is open";
    }
    m_actingLine = outerLine;
    if (!done) hosted::Editor::instance().reject(line, L"a @ui line the host can act on: " + why);
}

ModalReach UiScript::reach() const {
    if (m_modals.empty()) return {};
    const Modal& top = m_modals.back();
    // A waiting box has no widget to reach, so only a dialog that is on top gives one.
    return {true, top.dialog && !top.waiting ? top.dialog->widget() : nullptr};
}

bool UiScript::answer(const UiWord& answer, std::wstring& why) {
    const std::wstring& word = answer.text;
    const bool quoted = answer.quoted;
    if (m_modals.empty()) {
        why = L"no message box, file dialog or dialog is open";
        return false;
    }
    // A copy is enough, because the Waiting it points to is the one the pushing call reads.
    const Modal top = m_modals.back();
    if (top.waiting && top.waiting->menu) {
        // An open popup menu takes only an unquoted Cancel here, which leaves chosen at -1.
        if (quoted || word != L"Cancel") {
            why = L"a menu takes @ui menu \"ENTRY\" or @ui answer Cancel";
            return false;
        }
        top.waiting->answered = true;
        return true;
    }
    if (top.waiting && top.waiting->fileDialog) {
        if (!quoted && word != L"Cancel") {
            why = L"a file dialog takes a path in quotes or Cancel";
            return false;
        }
        // A quoted path becomes the answer, while Cancel leaves it empty, which chooseFile returns
        // as no file.
        top.waiting->answer = quoted ? std::optional(word) : std::nullopt;
        top.waiting->answered = true;
        print(L"\n-> " + word);
        return true;
    }
    const auto button = hostui::boxButtonNamed(word);
    // A quoted word is refused even when its text names a button.
    if (quoted || !button) {
        why = L"the buttons are OK, Cancel, Yes and No";
        return false;
    }
    if (top.waiting) {
        const auto shown = hostui::messageBoxButtons(top.waiting->type);
        // The button must be one that this box's type shows.
        if (std::none_of(shown.begin(), shown.end(), [&](const hostui::BoxButton& b) { return b.id == button->id; })) {
            why = L"the message box has no " + word + L" button";
            return false;
        }
        top.waiting->answer = word;
        top.waiting->answered = true;
        print(L"\n-> " + word);
        return true;
    }
    // A dialog's button by its id, pressed as a person would; else the dialog ends so.
    if (CWnd* control = top.dialog->GetDlgItem(button->id)) {
        if (auto* b = qobject_cast<QAbstractButton*>(control->widget())) {
            b->click();
            settleWindows();
            return true;
        }
    }
    top.dialog->EndDialog(button->id);
    return true;
}

bool UiScript::popupMenuOpen() const { return !m_modals.empty() && m_modals.back().waiting && m_modals.back().waiting->menu; }

// Callers first check popupMenuOpen, since the top Waiting is dereferenced unchecked.
bool UiScript::choosePopupEntry(const std::vector<UiWord>& words, std::wstring& why) {
    Waiting& menu = *m_modals.back().waiting;
    if (words.size() != 2) {
        why = L"menu takes one entry";
        return false;
    }
    const auto it = std::find(menu.menu->begin(), menu.menu->end(), words[1].text);
    if (words[1].text.empty() || it == menu.menu->end()) {
        why = L"the open menu has no entry " + words[1].text;
        return false;
    }
    // The entry's index is what popupMenu returns. For example, "Paste" among {"Copy","Paste"}
    // gives 1.
    menu.chosen = static_cast<int>(it - menu.menu->begin());
    menu.answered = true;
    return true;
}

template <class Done>
void UiScript::pump(Done done, const wchar_t* waitingFor) {
    hosted::Editor& editor = hosted::Editor::instance();
    while (!done() && !editor.failed()) {
        std::optional<hosted::InputLine> line = m_lines.next();
        if (!line) {
            hosted::InputLine end{L"", 0};
            editor.reject(end, std::wstring(L"an answer: the script ended while ") + waitingFor + L" was open");
            return;
        }
        if (!isUiLine(line->text)) {
            editor.reject(*line, std::wstring(L"a @ui line for the open ") + waitingFor);
            return;
        }
        act(*line);
    }
}

void UiScript::runDialog(CAdUiBaseDialog& dialog) {
    // A dialog that closes itself on its timer takes no lines of the script.
    if (hostui::runWhileTimed(dialog)) return;
    m_modals.push_back({&dialog, nullptr});
    // The wait also ends if the dialog's widget disappears. A dialog still open when the pump
    // stops is ended with IDCANCEL.
    pump([&] { return dialog.hasEnded() || !dialog.widget(); }, L"dialog");
    m_modals.pop_back();
    if (!dialog.hasEnded()) dialog.EndDialog(IDCANCEL);
}

int UiScript::messageBox(const std::wstring& caption, const std::wstring& text, UINT type) {
    print(L"\n[" + caption + L"] " + text);
    Waiting waiting;
    waiting.type = type;
    m_modals.push_back({nullptr, &waiting});
    pump([&] { return waiting.answered; }, L"message box");
    m_modals.pop_back();
    // A box left without an answer (the script ended) takes its last button: Cancel, else No, else OK.
    if (!waiting.answered) return hostui::messageBoxButtons(type).back().id;
    const auto button = hostui::boxButtonNamed(*waiting.answer);
    return button ? button->id : IDCANCEL;
}

std::optional<std::wstring> UiScript::chooseFile(const hostui::FileRequest& request) {
    print(L"\n[" + request.title + L"] file dialog");
    Waiting waiting;
    waiting.fileDialog = true;
    m_modals.push_back({nullptr, &waiting});
    pump([&] { return waiting.answered; }, L"file dialog");
    m_modals.pop_back();
    // Unanswered gives no file, the same result as Cancel.
    return waiting.answered ? waiting.answer : std::nullopt;
}

// The screen position is ignored. The result stays -1 when the menu is cancelled or left
// unanswered.
int UiScript::popupMenu(const std::vector<std::wstring>& entries, int, int) {
    Waiting waiting;
    waiting.menu = &entries;
    m_modals.push_back({nullptr, &waiting});
    pump([&] { return waiting.answered; }, L"menu");
    m_modals.pop_back();
    return waiting.chosen;
}

}  // namespace hostapp

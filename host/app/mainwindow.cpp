/*
 * Builds the host's main window, with a tab bar over the drawing view and the command line below
 * them in a vertical splitter, and the cursor's coordinates in the status bar. The constructor
 * registers the window in g_mainWindow and hooks the command-line transcript, the display updater,
 * the document manager's change listener and, through buildMenus, the menu model's listener, so
 * that each calls back into refresh or mirrorMenuBar. The destructor unhooks all of them.
 * refresh() matches the tabs, untitled names and saved view states to acDocManager's documents,
 * then reapplies which actions are enabled for the idle state. File actions ask and tell through
 * the Dialogs callbacks, while Edit items and module menu items type macros at the command line;
 * plain key presses in the view are sent on to the command line's input.
 */
#include "app/mainwindow.h"

#include "ap/docmanager.h"
#include "ap/menumodel.h"
#include "app/commandlinewidget.h"
#include "app/documentfiles.h"
#include "app/viewdragdisplay.h"
#include "db/drawingfiler.h"
#include "db/undorecord.h"
#include "ed/commandline.h"
#include "ed/macro.h"
#include "ed/userio.h"
#include "rx/pathtext.h"
#include "ui/framework/modal.h"
#include "ui/render/drawingview.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>

namespace hostapp {

namespace {

// Set at the end of the constructor and cleared in the destructor; mainWindow() and
// refreshMainWindow read it.
MainWindow* g_mainWindow = nullptr;

constexpr int kWidth = 1280, kHeight = 800;
// About six lines of transcript under the view.
constexpr int kCommandLineHeight = 150;

// A plain function, so it can be handed to setDisplayUpdater and the document manager as a
// function pointer. It does nothing while no window exists.
void refreshMainWindow() {
    if (g_mainWindow) g_mainWindow->refresh();
}

// Fixed notation with four decimals, so 12.5 shows as "12.5000". A value whose fixed form does not
// fit the 64-character buffer (1e100 needs over a hundred digits) makes to_chars fail and shows as
// "?".
QString coordinate(double value) {
    char digits[64];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 4);
    return ec == std::errc() ? QString::fromLatin1(digits, end - digits) : QStringLiteral("?");
}

// The host's own questions go through the window layer's modal driver, so that a person
// answers them on the desktop and a script's "@ui answer" lines answer them in a run.
MainWindow::Dialogs standardDialogs(QWidget*) {
    MainWindow::Dialogs d;
    // A cancelled chooser yields no path and so an empty QString, which every caller takes as
    // cancel.
    d.chooseFile = [](MainWindow::FileChoice choice, const QString& suggested) {
        hostui::FileRequest request;
        request.open = choice == MainWindow::FileChoice::open;
        request.title = request.open ? L"Open Drawing" : L"Save Drawing As";
        request.filter = L"Drawing files|*.dwg;*.dxf|All files|*||";
        request.defaultExtension = L"dwg";
        request.initialPath = suggested.toStdWString();
        const auto path = hostui::modalDriver().chooseFile(request);
        return path ? QString::fromStdWString(*path) : QString();
    };
    d.askYesNoCancel = [](const QString& title, const QString& text) {
        // Any result other than yes or no, such as a box closed without an answer, counts as
        // Cancel.
        switch (hostui::modalDriver().messageBox(title.toStdWString(), text.toStdWString(), MB_YESNOCANCEL)) {
            case IDYES: return QMessageBox::Yes;
            case IDNO: return QMessageBox::No;
            default: return QMessageBox::Cancel;
        }
    };
    d.tell = [](const QString& title, const QString& text) {
        hostui::modalDriver().messageBox(title.toStdWString(), text.toStdWString(), MB_OK);
    };
    return d;
}

}  // namespace

MainWindow* mainWindow() { return g_mainWindow; }

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      m_view(new hostui::DrawingView),
      m_commandLine(new CommandLineWidget),
      m_tabs(new QTabBar),
      m_coordinates(new QLabel) {
    setWindowTitle(QStringLiteral("Marvolt Host"));
    resize(kWidth, kHeight);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // Starts with every default; setDialogs may later replace single callbacks.
    m_dialogs = standardDialogs(this);

    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    m_tabs->setObjectName(QStringLiteral("documentTabs"));
    m_view->setObjectName(QStringLiteral("drawingView"));
    // An input method types into the view as a keyboard does: its text goes on to the command line.
    m_view->setAttribute(Qt::WA_InputMethodEnabled);
    // The filter (eventFilter below) hands plain typing in the view to the command line.
    m_view->installEventFilter(this);
    auto* drawing = new QWidget;
    auto* drawingLayout = new QVBoxLayout(drawing);
    drawingLayout->setContentsMargins(0, 0, 0, 0);
    drawingLayout->setSpacing(0);
    drawingLayout->addWidget(m_tabs);
    drawingLayout->addWidget(m_view, 1);

    // The command line belongs to the central area, so the docks at the sides run the
    // window's full height beside it.
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(drawing);
    split->addWidget(m_commandLine);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    // With the 800-pixel starting height, this gives 650 pixels to the drawing and 150 to the
    // command line; only the drawing side stretches afterwards.
    split->setSizes({kHeight - kCommandLineHeight, kCommandLineHeight});
    setCentralWidget(split);

    m_coordinates->setMinimumWidth(220);
    statusBar()->addPermanentWidget(m_coordinates);
    connect(m_view, &hostui::DrawingView::cursorMoved, this,
            [this](const AcGePoint3d& p) { m_coordinates->setText(coordinate(p.x) + ", " + coordinate(p.y)); });
    // refresh() sets m_syncing while it rebuilds tabs, so the currentChanged signals it causes do
    // not reach acDocManager through switchTo.
    connect(m_tabs, &QTabBar::currentChanged, this, &MainWindow::switchTo);
    buildMenus();

    // Made once the view exists; the destructor destroys it before the view goes.
    m_dragDisplay = std::make_unique<ViewDragDisplay>(*m_view);
    // Every piece of transcript is appended to the widget, and is also passed to the echo callback
    // when one is set.
    hosted::CommandLine::instance().setListener([this](std::wstring_view text) {
        m_commandLine->append(QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size())));
        if (m_echo) m_echo(text);
    });
    // Set before the hooks below, so that a call through refreshMainWindow already reaches this
    // window.
    g_mainWindow = this;
    hosted::setDisplayUpdater(&refreshMainWindow);
    acDocManager->setDocumentsChangedListener(&refreshMainWindow);
    m_commandLine->input()->setFocus();
    // Fills the tabs and the view with the documents that are already open.
    refresh();
}

// Every callback installed during construction captures this window or reaches it through
// g_mainWindow, so each is cleared before the window goes.
MainWindow::~MainWindow() {
    hostap::MenuModel::instance().setListener({});
    hosted::setDisplayUpdater(nullptr);
    acDocManager->setDocumentsChangedListener({});
    hosted::CommandLine::instance().setListener({});
    g_mainWindow = nullptr;
    // The view goes with the window; its drag display first.
    m_dragDisplay.reset();
}

void MainWindow::buildMenus() {
    auto* file = new QMenu(tr("&File"), this);
    // Makes an action with its shortcut and slot, and returns it so that the caller can keep it
    // for later enabling or renaming.
    const auto add = [&](QMenu* menu, const QString& label, QKeySequence key, auto slot) {
        QAction* action = menu->addAction(label);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // setIdle disables these while something runs.
    m_documentActions = {
        add(file, tr("&New"), QKeySequence::New, [this] { newDocument(); }),
        add(file, tr("&Open..."), QKeySequence::Open, [this] { openDocument(); }),
        add(file, tr("&Save"), QKeySequence::Save, [this] { saveDocument(); }),
        add(file, tr("Save &As..."), QKeySequence::SaveAs, [this] { saveDocumentAs(); }),
    };
    // Kept apart from the others because it also needs at least two open documents.
    m_closeAction = add(file, tr("&Close"), QKeySequence::Close, [this] { closeDocument(); });
    file->addSeparator();
    // Typed at the command line: the question it asks is the command's.
    m_documentActions.push_back(
        add(file, tr("Recover Autosaved Drawings..."), QKeySequence(), [] { hosted::typeMacro(L"_RECOVER "); }));
    file->addSeparator();
    add(file, tr("E&xit"), QKeySequence::Quit, [this] { close(); });

    // Typed at the command line, so that the command line says what was undone, as if
    // the person had typed the command.
    auto* edit = new QMenu(tr("&Edit"), this);
    m_undoAction = add(edit, tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), [] { hosted::typeMacro(L"_U "); });
    m_redoAction = add(edit, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y), [] { hosted::typeMacro(L"_REDO "); });
    m_eraseAction = add(edit, tr("&Erase"), QKeySequence(Qt::Key_Delete), [] { hosted::typeMacro(L"_ERASE "); });
    // Delete erases in the drawing view and at the command line (which leaves an empty
    // line's Delete to it): in the palette's lists and edits the key is theirs.
    m_eraseAction->setShortcutContext(Qt::WidgetShortcut);
    m_view->addAction(m_eraseAction);
    m_commandLine->input()->addAction(m_eraseAction);

    auto* view = new QMenu(tr("&View"), this);
    add(view, tr("Zoom &Extents"), QKeySequence(), [this] { m_view->zoomExtents(); });
    add(view, tr("&Regen"), QKeySequence(), [this] { m_view->regen(); });
    // The pull-down halves start null; adoptOwnMenus fills them from the model.
    m_ownMenus = {{nullptr, file}, {nullptr, edit}, {nullptr, view}};
    adoptOwnMenus();
    // Any later change to the model rebuilds the bar; the call after it builds the bar for the
    // first time.
    hostap::MenuModel::instance().setListener([this] { mirrorMenuBar(); });
    mirrorMenuBar();
}

void MainWindow::adoptOwnMenus() {
    hostap::MenuModel& model = hostap::MenuModel::instance();
    hostap::MenuGroup& group = model.hostGroup();
    // Looks up each menu by its title as shown, ampersand included ("&File"). Only labels and
    // separator flags go into the model; the window's own QMenu, with its connected actions, is
    // what the bar shows.
    for (auto& [pullDown, menu] : m_ownMenus) {
        const std::wstring name = menu->title().toStdWString();
        std::shared_ptr<hostap::PullDownMenu> found = model.findMenu(group, name);
        // A window made after another finds the menus in the model as the first left them.
        if (!found) {
            found = model.addMenu(group, name);
            for (QAction* action : menu->actions())
                model.addEntry(*found, -1, {action->text().toStdWString(), L"", action->isSeparator()});
            model.insertInMenuBar(found, -1);
        }
        pullDown = found;
    }
}

void MainWindow::mirrorMenuBar() {
    // Rebuilds the bar in the model's order. Own pull-downs are matched by pointer and reuse their
    // lasting QMenu; every other pull-down gets a new menu. For a bar of File, Edit, View and one
    // module menu, the three own menus are reused and the module's menu is made again on each
    // change.
    for (QAction* shown : menuBar()->actions()) menuBar()->removeAction(shown);
    // A menu's own signal may be what changed the model: it goes once control is back.
    for (QMenu* made : m_madeMenus) made->deleteLater();
    m_madeMenus.clear();
    for (const auto& pullDown : hostap::MenuModel::instance().menuBar()) {
        const auto own = std::find_if(m_ownMenus.begin(), m_ownMenus.end(),
                                      [&](const auto& o) { return o.first == pullDown; });
        menuBar()->addMenu(own != m_ownMenus.end() ? own->second : menuOf(*pullDown));
    }
}

QMenu* MainWindow::menuOf(const hostap::PullDownMenu& pullDown) {
    auto* menu = new QMenu(QString::fromStdWString(pullDown.name()), this);
    for (const hostap::MenuEntry& entry : pullDown.entries()) {
        if (entry.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdWString(entry.label));
        action->setData(QString::fromStdWString(entry.macro));
        // Typed at the command line as a person would type it; with no session under way
        // nobody takes input, and the choice does nothing.
        connect(action, &QAction::triggered, this, [macro = entry.macro] { hosted::typeMacro(macro); });
    }
    // Recorded so that the next mirrorMenuBar deletes it.
    m_madeMenus.push_back(menu);
    return menu;
}

void MainWindow::addPaletteDock(QDockWidget* dock, Qt::DockWidgetArea area) { addDockWidget(area, dock); }

// Each empty callback falls back to the standard one. A later call with an empty member therefore
// restores the default instead of keeping an earlier replacement.
void MainWindow::setDialogs(Dialogs dialogs) {
    const Dialogs standard = standardDialogs(this);
    m_dialogs.chooseFile = dialogs.chooseFile ? std::move(dialogs.chooseFile) : standard.chooseFile;
    m_dialogs.askYesNoCancel = dialogs.askYesNoCancel ? std::move(dialogs.askYesNoCancel) : standard.askYesNoCancel;
    m_dialogs.tell = dialogs.tell ? std::move(dialogs.tell) : standard.tell;
}

void MainWindow::setIdle(bool idle) {
    // Kept so that refresh can reapply it after the document list or the undo record changes.
    m_idle = idle;
    m_tabs->setEnabled(idle);
    for (QAction* action : m_documentActions) action->setEnabled(idle);
    // Same rule as closeDocument: the last open drawing cannot be closed.
    m_closeAction->setEnabled(idle && acDocManager->documentCount() > 1);
    updateEditMenu();
}

namespace {
// A step as the Edit menu names it: a command's name as a word ("Zelburst"), any other
// step as it is called ("Block Manager insertion").
QString stepLabel(const std::wstring& name) {
    // An all-capital name such as "ZELBURST" becomes "Zelburst". A name with any lower-case letter
    // is returned as is, and so is an empty one.
    QString label = QString::fromStdWString(name);
    if (label.isEmpty() || label != label.toUpper()) return label;
    return label.left(1) + label.mid(1).toLower();
}
}  // namespace

void MainWindow::updateEditMenu() {
    AcApDocument* doc = curDoc();
    // With no current document both steps are unavailable and the menu shows plain Undo and Redo.
    const hostdb::UndoRecord* record = doc ? &doc->database()->undoRecord() : nullptr;
    const bool canUndo = record && record->canUndo(), canRedo = record && record->canRedo();
    m_undoAction->setText(canUndo ? tr("&Undo %1").arg(stepLabel(record->undoName())) : tr("&Undo"));
    m_redoAction->setText(canRedo ? tr("&Redo %1").arg(stepLabel(record->redoName())) : tr("&Redo"));
    m_undoAction->setEnabled(m_idle && canUndo);
    m_redoAction->setEnabled(m_idle && canRedo);
    m_eraseAction->setEnabled(m_idle && doc);
}

QString MainWindow::documentName(AcApDocument* doc) {
    // A name's bytes that are not UTF-8 show as \xE9.
    const QString path = QString::fromStdWString(hostrx::shownName(doc->fileName()));
    if (!path.isEmpty()) return QFileInfo(path).fileName();
    // Untitled names are given on first request and the counter only grows. The first two untitled
    // drawings are Drawing1 and Drawing2; if Drawing1 closes, the next one is Drawing3.
    auto it = std::find_if(m_untitled.begin(), m_untitled.end(), [&](const auto& u) { return u.first == doc; });
    if (it == m_untitled.end()) {
        m_untitled.emplace_back(doc, QStringLiteral("Drawing%1").arg(++m_untitledCount));
        it = std::prev(m_untitled.end());
    }
    return it->second;
}

void MainWindow::nameUntitled(AcApDocument* doc, const QString& name) {
    // Replaces any earlier name for the document and leaves the counter as it is.
    std::erase_if(m_untitled, [&](const auto& u) { return u.first == doc; });
    m_untitled.emplace_back(doc, name);
}

QString MainWindow::documentLabel(AcApDocument* doc) {
    const QString name = documentName(doc);
    // A modified drawing shows as "Drawing1*".
    return doc->isModified() ? name + QStringLiteral("*") : name;
}

void MainWindow::refresh() {
    std::vector<AcApDocument*> docs;
    for (int i = 0; i < acDocManager->documentCount(); ++i) docs.push_back(acDocManager->document(i));
    // Names of closed documents are dropped, so that a document later created at the same address
    // gets a name of its own.
    std::erase_if(m_untitled, [&](const auto& u) { return std::find(docs.begin(), docs.end(), u.first) == docs.end(); });

    // Suppresses switchTo while tabs are removed, added and selected below.
    m_syncing = true;
    // Tabs are rebuilt only when the documents or their order changed; otherwise only the texts
    // are updated, for instance to add or drop the modified mark.
    if (docs != m_tabDocuments) {
        while (m_tabs->count() > 0) m_tabs->removeTab(0);
        for (AcApDocument* doc : docs) m_tabs->addTab(documentLabel(doc));
        m_tabDocuments = docs;
        // A hidden tab bar does not tell the layout that it grew.
        m_tabs->updateGeometry();
    } else {
        for (int i = 0; i < m_tabs->count(); ++i)
            m_tabs->setTabText(i, documentLabel(m_tabDocuments[static_cast<std::size_t>(i)]));
    }
    AcApDocument* current = curDoc();
    const auto at = std::find(docs.begin(), docs.end(), current);
    // If the current document is not among the tabs, the selected tab is left as it was.
    if (at != docs.end()) m_tabs->setCurrentIndex(static_cast<int>(at - docs.begin()));
    m_syncing = false;
    // Reapplies enabling, because the document count and the undo record may have changed since
    // the last call.
    setIdle(m_idle);

    AcDbDatabase* db = current ? current->database() : nullptr;
    // A different database means a different drawing, shown through showDrawing; for the same one,
    // only the changes are applied.
    if (m_view->database() != db) showDrawing(current, docs);
    else m_view->applyChanges();
    setWindowTitle(current ? QStringLiteral("Marvolt Host - ") + documentLabel(current) : QStringLiteral("Marvolt Host"));
}

void MainWindow::showDrawing(AcApDocument* doc, const std::vector<AcApDocument*>& open) {
    // Example: with A shown, switching to B saves A's view state; switching back restores it. A
    // drawing that has never been shown has no saved state and opens at whatever setDatabase
    // gives.
    const auto keptFor = [this](AcApDocument* d) {
        return std::find_if(m_views.begin(), m_views.end(), [d](const auto& v) { return v.first == d; });
    };
    // The drawing leaving the view keeps its place; a closed one has none to keep.
    if (m_shown && std::find(open.begin(), open.end(), m_shown) != open.end()) {
        if (const auto it = keptFor(m_shown); it != m_views.end()) it->second = m_view->viewState();
        else m_views.emplace_back(m_shown, m_view->viewState());
    }
    // States of drawings that are no longer open are dropped, so a document pointer that is reused
    // cannot restore a stale view.
    std::erase_if(m_views, [&](const auto& v) { return std::find(open.begin(), open.end(), v.first) == open.end(); });
    m_view->setDatabase(doc ? doc->database() : nullptr);
    if (const auto it = keptFor(doc); doc && it != m_views.end()) m_view->setViewState(it->second);
    m_shown = doc;
}

void MainWindow::switchTo(int tab) {
    // Ignores signals caused by refresh itself, and the -1 index the bar reports when it has no
    // tabs.
    if (m_syncing || tab < 0 || static_cast<std::size_t>(tab) >= m_tabDocuments.size()) return;
    acDocManager->setCurDocument(m_tabDocuments[static_cast<std::size_t>(tab)]);
    refresh();
}

bool MainWindow::newDocument() {
    std::wstring message;
    // An empty path asks openDrawing for a new drawing; on failure, message holds the reason,
    // which is shown.
    const bool opened = openDrawing(L"", message) == ExitStatus::done;
    if (!opened) m_dialogs.tell(tr("New Drawing"), QString::fromStdWString(message));
    refresh();
    return opened;
}

bool MainWindow::openDocument() {
    const QString path = m_dialogs.chooseFile(FileChoice::open, QString());
    // A cancelled chooser returns false without telling the person anything.
    if (path.isEmpty()) return false;
    std::wstring message;
    const bool opened = openDrawing(path.toStdWString(), message) == ExitStatus::done;
    if (!opened) m_dialogs.tell(tr("Open Drawing"), QString::fromStdWString(message));
    refresh();
    return opened;
}

bool MainWindow::saveTo(AcApDocument* doc, const QString& path) {
    std::wstring message;
    const bool saved = hostapp::saveDocument(*doc, path.toStdWString(), message) == ExitStatus::done;
    if (!saved) m_dialogs.tell(tr("Save Drawing"), QString::fromStdWString(message));
    // Refreshes whether the save succeeded or failed, so that the tab's modified mark and the
    // title follow the result.
    refresh();
    return saved;
}

bool MainWindow::saveOrAsk(AcApDocument* doc) {
    QString path = QString::fromWCharArray(doc->fileName());
    // A drawing recovered from a damaged file never goes back over it: Save asks for a
    // new name, as for a drawing without one.
    const auto& report = doc->database()->readReport();
    if (report.recovered() && hostdb::sameFile(path.toStdWString(), report.recoveredFrom)) {
        const QFileInfo damaged(path);
        // For "C:/d/plan.dwg" the suggestion is "C:/d/plan-recovered.dwg". completeBaseName keeps
        // inner dots, so "plan.v2.dwg" suggests "plan.v2-recovered.dwg".
        path = m_dialogs.chooseFile(FileChoice::saveAs, damaged.dir().filePath(damaged.completeBaseName() +
                                                                               QStringLiteral("-recovered.") +
                                                                               damaged.suffix()));
        return !path.isEmpty() && saveTo(doc, path);
    }
    // An untitled drawing suggests its tab name, for example "Drawing1.dwg".
    if (path.isEmpty()) path = m_dialogs.chooseFile(FileChoice::saveAs, documentName(doc) + ".dwg");
    return !path.isEmpty() && saveTo(doc, path);
}

bool MainWindow::saveDocument() {
    AcApDocument* doc = curDoc();
    return doc && saveOrAsk(doc);
}

bool MainWindow::saveDocumentAs() {
    AcApDocument* doc = curDoc();
    if (!doc) return false;
    // Always asks, suggesting the current file name, which is empty for an untitled drawing.
    const QString path = m_dialogs.chooseFile(FileChoice::saveAs, QString::fromWCharArray(doc->fileName()));
    return !path.isEmpty() && saveTo(doc, path);
}

bool MainWindow::settleUnsaved(AcApDocument* doc) {
    // Scripts and unmodified drawings pass without a question. Yes passes only if the save then
    // succeeds, so a cancelled or failed save stops the close.
    if (!m_interactive || !doc->isModified()) return true;
    const QString name = documentName(doc);
    switch (m_dialogs.askYesNoCancel(tr("Marvolt Host"), tr("Save changes to %1?").arg(name))) {
        case QMessageBox::Yes: return saveOrAsk(doc);
        case QMessageBox::No: return true;
        default: return false;
    }
}

bool MainWindow::closeDocument() {
    AcApDocument* doc = curDoc();
    // The host always keeps one drawing open for commands to work on.
    if (!doc || acDocManager->documentCount() < 2 || !settleUnsaved(doc)) return false;
    // Runs only after the unsaved changes were settled; refresh then drops the tab and shows the
    // new current drawing.
    acDocManager->closeDocument(doc);
    refresh();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Asks about each document in turn. The first Cancel keeps the window open, and drawings
    // already saved stay saved.
    for (int i = 0; i < acDocManager->documentCount(); ++i) {
        AcApDocument* doc = acDocManager->document(i);
        if (!settleUnsaved(doc)) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Emitted only once the close has been accepted.
    emit closed();
}

// Typing while the view has the focus goes to the command line, as a person expects
// after a click in the drawing.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl, Alt or Meta held, the event goes on to the view unchanged.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            m_commandLine->input()->setFocus();
            // A copy is sent because the original event belongs to the view; returning true keeps
            // the view from also handling it. Focus moves first, so the keys that follow go
            // straight to the input.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                           static_cast<quint16>(key->count()));
            QCoreApplication::sendEvent(m_commandLine->input(), &copy);
            return true;
        }
    }
    if (watched == m_view && event->type() == QEvent::InputMethod) {
        m_commandLine->input()->setFocus();
        const auto* typed = static_cast<QInputMethodEvent*>(event);
        // The copy carries the preedit text, its attributes and the committed text with its
        // replacement range, so that composition continues in the input.
        QInputMethodEvent copy(typed->preeditString(), typed->attributes());
        copy.setCommitString(typed->commitString(), typed->replacementStart(), typed->replacementLength());
        QCoreApplication::sendEvent(m_commandLine->input(), &copy);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace hostapp

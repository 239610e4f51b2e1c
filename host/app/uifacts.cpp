/*
 * Prints what a script's show and tip verbs report, each fact a command-line line starting with "@
 * ", read from the live widgets, documents, menus and view. showFacts chooses by control name.
 * main gives the window size, the menu bar, one menu's entries when asked, and the open documents.
 * palette gives its dock state, and view its entity count, texts and visible corners. Everything
 * else goes to showControl, which reads dialogs, lists, tabs, combo boxes, edits, labels and
 * buttons. printFact puts every fact on a fresh line of the transcript.
 */
#include "app/uifacts.h"

#include "ap/docmanager.h"
#include "app/mainwindow.h"
#include "app/scriptverbs.h"
#include "app/uicontrols.h"
#include "ed/commandline.h"
#include "rx/pathtext.h"
#include "ui/framework/controls.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dockbar.h"
#include "ui/framework/frame.h"
#include "ui/framework/imagelist.h"
#include "ui/framework/listview.h"
#include "ui/framework/tooltip.h"
#include "ui/render/drawingview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>

#include <algorithm>
#include <cmath>

namespace hostapp {

namespace {

// The text is only wrapped; a quote inside it is not escaped.
QString quoted(const QString& text) { return "\"" + text + "\""; }

std::vector<QString> firstColumn(const Rows& rows) {
    std::vector<QString> texts;
    for (const auto& row : rows) texts.push_back(row.empty() ? QString() : row.front());
    return texts;
}

// One line per open drawing, named as its tab shows it.
void showDocuments(QMainWindow* main) {
    const auto* window = qobject_cast<MainWindow*>(main);
    const QTabBar* tabs = window ? window->documentTabs() : nullptr;
    for (int i = 0; i < acDocManager->documentCount(); ++i) {
        AcApDocument* doc = acDocManager->document(i);
        // Tab i is taken to show document i; the file name is used only past the last tab. A
        // modified name's trailing * is dropped, since modified= already says it.
        QString name = tabs && i < tabs->count() ? tabs->tabText(i) : QString::fromWCharArray(doc->fileName());
        if (doc->isModified() && name.endsWith('*')) name.chop(1);
        printFact(QString("@ document %1 modified=%2%3")
                      .arg(quoted(name))
                      .arg(doc->isModified() ? 1 : 0)
                      .arg(doc == acDocManager->curDocument() ? " current" : "")
                      .toStdWString());
    }
}

void showMenu(const QList<QAction*>& menus, const QString& wanted) {
    for (QAction* top : menus) {
        // Menus are matched by their text with & removed, so File matches &File. Entries are
        // numbered from 0 with separators counted, and each shows its text and its data string.
        if (!top->menu() || top->text().remove('&') != wanted) continue;
        const auto entries = top->menu()->actions();
        for (int i = 0; i < entries.size(); ++i) {
            const QString head = QString("@ menu %1 #%2 ").arg(quoted(wanted)).arg(i);
            if (entries[i]->isSeparator()) printFact((head + "---").toStdWString());
            else
                printFact((head + quoted(entries[i]->text().remove('&')) + " " +
                           quoted(entries[i]->data().toString()))
                              .toStdWString());
        }
    }
}

void showMain(const std::vector<UiWord>& words) {
    auto* main = qobject_cast<QMainWindow*>(hostui::mainFrameWidget());
    printFact(L"@ main " + std::to_wstring(main->width()) + L" " + std::to_wstring(main->height()));
    const auto menus = main->menuBar()->actions();
    for (int i = 0; i < menus.size(); ++i)
        printFact(QString("@ menubar #%1 %2").arg(i).arg(quoted(menus[i]->text().remove('&'))).toStdWString());
    // A third word names the menu whose entries are listed, as in show main File.
    if (words.size() >= 3) showMenu(menus, QString::fromStdWString(words[2].text));
    showDocuments(main);
}

void showPalette() {
    CAdUiDockControlBar* bar = paletteBar();
    QDockWidget* dock = bar->dock();
    auto* tabs = dock->findChild<hostui::TabControlWidget*>();
    int page = -1;
    if (tabs) {
        // The pages are the tab control's sibling windows, in the order they were made.
        int index = 0;
        // page counts only WindowWidget siblings. When several are visible the last one wins, and
        // -1 means none is visible or there is no tab control.
        for (QObject* sibling : tabs->parentWidget()->children()) {
            auto* w = dynamic_cast<hostui::WindowWidget*>(sibling);
            if (!w) continue;
            if (w->isVisibleTo(tabs->parentWidget())) page = index;
            ++index;
        }
    }
    // tabs= reads right unless a tab control exists whose tabs are not on the right.
    printFact(QString("@ palette docked=%1 width=%2 height=%3 collapsed=%4 tabs=%5 page=%6 visible=%7")
                  .arg(bar->dockSide())
                  .arg(dock->width())
                  .arg(dock->height())
                  .arg(bar->IsCollapsed() ? 1 : 0)
                  .arg(tabs && !tabs->tabsOnRight() ? "left" : "right")
                  .arg(page)
                  .arg(dock->isVisible() ? 1 : 0)
                  .toStdWString());
}

// A corner of the part shown, at four places as the status bar shows the cursor,
// whatever the drawing's units: a script reads it back as X,Y.
QString viewPoint(const AcGePoint3d& p) {
    const auto fixed = [](double v) {
        // Rounding before formatting folds -0.00003 into 0.0, so the fact reads 0.0000 rather than
        // -0.0000.
        const double rounded = std::round(v * 1e4) / 1e4;
        return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', 4);
    };
    return fixed(p.x) + "," + fixed(p.y);
}

void showView(QWidget* w) {
    auto* view = dynamic_cast<hostui::DrawingView*>(w);
    AcApDocument* doc = curDoc();
    const QString path = doc ? QString::fromStdWString(hostrx::shownName(doc->fileName())) : QString();
    printFact(QString("@ view entities=%1 path=%2").arg(view ? view->entityCount() : 0).arg(quoted(path)).toStdWString());
    if (!view) return;
    // One fact a line: an MText's paragraph breaks are written as \n, as in tips.
    for (const std::wstring& text : view->displayedTexts())
        printFact(L"@ view text \"" + QString::fromStdWString(text).replace("\n", "\\n").toStdWString() + L"\"");
    // Pixel y grows downward, so the pixel (0, height) gives the lower-left drawing corner and
    // (width, 0) the upper-right one.
    const AcGePoint3d lowerLeft = view->toDrawing(QPointF(0, view->height()));
    const AcGePoint3d upperRight = view->toDrawing(QPointF(view->width(), 0));
    printFact(QString("@ view window %1 %2").arg(viewPoint(lowerLeft), viewPoint(upperRight)).toStdWString());
}

QString imageFact(const QImage& image) {
    if (image.isNull()) return {};
    // A null image adds nothing. Otherwise the fact tells a blank picture from one of a given
    // size, such as image=16x16.
    return hostui::isBlankImage(image) ? QString(" image=blank")
                                       : QString(" image=%1x%2").arg(image.width()).arg(image.height());
}

QString comboImageFact(QWidget* w, int index) {
    auto* combo = qobject_cast<QComboBox*>(w);
    const QIcon icon = combo ? combo->itemIcon(index) : QIcon();
    if (icon.isNull()) return {};
    const QList<QSize> sizes = icon.availableSizes();
    // An icon with no fixed sizes is drawn at the combo box's icon size.
    return imageFact(icon.pixmap(sizes.isEmpty() ? combo->iconSize() : sizes.front()).toImage());
}

void showList(const QString& name, hostui::ListViewWidget& list) {
    const hostui::ListModel& model = list.model();
    printFact(QString("@ %1 rows=%2").arg(name).arg(model.items.size()).toStdWString());
    for (std::size_t c = 0; c < model.columns.size(); ++c) {
        // The sign of sortMark gives the direction: positive is up, negative is down, zero is
        // none.
        const int mark = list.sortMark(static_cast<int>(c));
        printFact(QString("@ %1 header #%2 %3 sort=%4")
                      .arg(name)
                      .arg(c)
                      .arg(quoted(model.columns[c]))
                      .arg(mark > 0 ? "up" : (mark < 0 ? "down" : "none"))
                      .toStdWString());
    }
    for (std::size_t i = 0; i < model.items.size(); ++i) {
        const hostui::ListItem& item = model.items[i];
        QString line = QString("@ %1 #%2").arg(name).arg(i);
        // Each row shows at least one cell, and as many as the wider of the headers and its texts.
        // With two columns and one text, a row reads "a" "".
        const std::size_t columns = std::max<std::size_t>(1, std::max(model.columns.size(), item.texts.size()));
        for (std::size_t c = 0; c < columns; ++c) line += " " + quoted(c < item.texts.size() ? item.texts[c] : QString());
        if (item.state & LVIS_SELECTED) line += " selected";
        if (static_cast<int>(i) == list.selectionMark()) line += " mark";
        // A row that asks its parent for its picture is asked now, as showing it would.
        const int image = list.imageOf(static_cast<int>(i));
        if (model.images && image >= 0 && image < model.images->count()) line += imageFact(model.images->image(image));
        printFact(line.toStdWString());
    }
}

void showControl(const Control& c) {
    const QString name = QString::fromStdWString(c.name);
    QWidget* w = c.widget;
    // A widget that is a dialog's, named with no colon (a bare TEMPLATE), prints only its title
    // and visibility. A TEMPLATE:ID that is a dialog goes on to the checks below.
    if (auto* dialog = dynamic_cast<CAdUiBaseDialog*>(CWnd::FromHandle(w)); dialog && c.name.find(L':') == std::wstring::npos) {
        printFact(QString("@ %1 title %2 visible=%3").arg(name, quoted(w->windowTitle())).arg(w->isVisible() ? 1 : 0).toStdWString());
        return;
    }
    if (auto* list = dynamic_cast<hostui::ListViewWidget*>(w)) {
        showList(name, *list);
        return;
    }
    const std::vector<QString> items = firstColumn(itemTexts(w));
    // Tabs and combo boxes list their first-column texts and mark the current one selected. An
    // editable combo box adds its current text as a last fact.
    if (dynamic_cast<hostui::TabControlWidget*>(w) || qobject_cast<QComboBox*>(w)) {
        int current = -1;
        if (auto* tabs = dynamic_cast<hostui::TabControlWidget*>(w)) current = tabs->current();
        if (auto* combo = qobject_cast<QComboBox*>(w)) current = combo->currentIndex();
        printFact(QString("@ %1 rows=%2").arg(name).arg(items.size()).toStdWString());
        for (std::size_t i = 0; i < items.size(); ++i)
            printFact(QString("@ %1 #%2 %3%4%5")
                          .arg(name)
                          .arg(i)
                          .arg(quoted(items[i]))
                          .arg(static_cast<int>(i) == current ? " selected" : "")
                          .arg(comboImageFact(w, static_cast<int>(i)))
                          .toStdWString());
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
            printFact(QString("@ %1 %2").arg(name, quoted(combo->currentText())).toStdWString());
        return;
    }
    QString text;
    QString state;
    // The text comes from the first that applies: an edit from editOf (the widget itself or a line
    // edit inside it), a label, a button, and otherwise the window title.
    if (QLineEdit* edit = editOf(w)) text = edit->text();
    else if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
        if (button->isCheckable()) state = button->isChecked() ? " checked" : " unchecked";
    } else text = w->windowTitle();
    if (!w->isEnabled()) state += " disabled";
    QWidget* focus = QApplication::focusWidget();
    // focus is also reported when the focused widget is inside this control.
    if (focus && (focus == w || w->isAncestorOf(focus))) state += " focus";
    printFact(QString("@ %1 %2%3").arg(name, quoted(text), state).toStdWString());
}

}  // namespace

void showFacts(const Control& c, const std::vector<UiWord>& words) {
    if (c.name == L"main") showMain(words);
    else if (c.name == L"palette") showPalette();
    else if (c.name == L"view") showView(c.widget);
    else showControl(c);
}

void showTip(const Control& c) { showTip(c, hostui::toolTipText(c.widget)); }

void showTip(const Control& c, QString text) {
    // A CR LF pair is replaced first, so it becomes one \n rather than a CR left before \n.
    text.replace("\r\n", "\\n").replace("\n", "\\n");
    printFact((QString("@ %1 tip ").arg(QString::fromStdWString(c.name)) + quoted(text)).toStdWString());
}

void printFact(const std::wstring& fact) {
    hosted::CommandLine& line = hosted::CommandLine::instance();
    const std::wstring& sofar = line.transcript();
    // A fact starts its own line unless the transcript is empty or already ends in a newline, so
    // no blank line comes between facts.
    line.print((sofar.empty() || sofar.back() == L'\n' ? L"" : L"\n") + fact);
}

}  // namespace hostapp

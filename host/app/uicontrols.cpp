/*
 * Maps the control names a script uses to live widgets and finds points inside them. findControl
 * turns main, view, palette, cmdline, TEMPLATE or TEMPLATE:ID into a Control. itemTexts and
 * itemIndex map an item word to a row of a tab control, combo box or list view. clickPoint
 * combines these into the widget and pixel a click should land on. Numbers in names are parsed by
 * wholeNumber, so they must fit an int.
 */
#include "app/uicontrols.h"

#include "app/commandlinewidget.h"
#include "app/mainwindow.h"
#include "app/scriptverbs.h"
#include "rx/numbertext.h"
#include "rx/utf8.h"
#include "ui/framework/controls.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dockbar.h"
#include "ui/framework/frame.h"
#include "ui/framework/labeledit.h"
#include "ui/framework/listview.h"
#include "ui/render/drawingview.h"

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>

#include <algorithm>
#include <climits>

namespace hostapp {

namespace {

// The live dialog made from a template, the visible one first, the newest first.
CAdUiBaseDialog* dialogOf(int templateId) {
    // Makes two passes, each from the back of the list: a visible match wins over a newer hidden
    // one, and a dialog with no widget never matches.
    const auto& all = CAdUiBaseDialog::liveDialogs();
    for (const bool visibleOnly : {true, false})
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (static_cast<int>((*it)->templateId()) == templateId && (*it)->widget() &&
                (!visibleOnly || (*it)->widget()->isVisible()))
                return *it;
    return nullptr;
}

// The command line's edit, where a person types commands and answers.
QWidget* commandLineEdit() {
    auto* main = dynamic_cast<MainWindow*>(hostui::mainFrameWidget());
    return main && main->commandLine() ? main->commandLine()->input() : nullptr;
}

// The pixel of the view that shows drawing point "X,Y".
bool viewPixel(const hostui::DrawingView& view, const UiWord& word, QPoint& at, std::wstring& why) {
    const auto comma = word.text.find(L',');
    double x = 0, y = 0;
    // The text is split at its first comma. A quoted word is refused even when it reads as X,Y, so
    // "10,5" names no point while 10,5 does.
    if (word.quoted || comma == std::wstring::npos || !hostrx::parseNumber(word.text.substr(0, comma), x) ||
        !hostrx::parseNumber(word.text.substr(comma + 1), y)) {
        why = L"a point of the view is X,Y, not " + word.text;
        return false;
    }
    const QPointF pixel = view.toPixel(AcGePoint3d(x, y, 0));
    // A point that maps outside the view's rectangle is refused.
    if (!view.rect().contains(pixel.toPoint())) {
        why = L"the drawing point " + word.text + L" is not in the part of the drawing the view shows";
        return false;
    }
    at = pixel.toPoint();
    return true;
}

}  // namespace

CAdUiDockControlBar* paletteBar() {
    CFrameWnd* frame = acedGetAcadFrame();
    if (!frame) return nullptr;
    // The first bar that has a dock widget is the palette. The result is null when there is no
    // frame or no such bar.
    for (CAdUiDockControlBar* bar : frame->bars())
        if (bar->dock()) return bar;
    return nullptr;
}

QWidget* paletteTitle() { return paletteBar() ? paletteBar()->dock()->titleBarWidget() : nullptr; }

std::optional<int> wholeNumber(const std::wstring& text) {
    long long value = 0;
    // The text is parsed as long long and then bounded, so 3000000000 gives nullopt rather than a
    // wrapped int.
    if (!hostrx::parseInteger(hostrx::wideToUtf8(text), value) || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

bool findControl(const std::wstring& name, Control& out, std::wstring& why) {
    out.name = name;
    if (name == L"main") out.widget = hostui::mainFrameWidget();
    else if (name == L"view") out.widget = acedGetAcadDwgView() ? acedGetAcadDwgView()->widget() : nullptr;
    else if (name == L"palette") out.widget = paletteBar() ? paletteBar()->dock() : nullptr;
    else if (name == L"cmdline") out.widget = commandLineEdit();
    else {
        // For "12" the whole name is the template, and controlId 0 only passes the check, since
        // the dialog itself is the control. For "12:7", the control with id 7 is taken from the
        // dialog that dialogOf picks.
        const auto colon = name.find(L':');
        const auto templateId = wholeNumber(name.substr(0, colon));
        const auto controlId = colon == std::wstring::npos ? std::optional<int>(0) : wholeNumber(name.substr(colon + 1));
        if (!templateId || !controlId) {
            why = L"no control is named " + name + L" (TEMPLATE:ID, TEMPLATE, view, cmdline, palette or main)";
            return false;
        }
        CAdUiBaseDialog* dialog = dialogOf(*templateId);
        if (!dialog) {
            why = L"no window of template " + std::to_wstring(*templateId) + L" is open";
            return false;
        }
        CWnd* control = colon == std::wstring::npos ? dialog : dialog->GetDlgItem(*controlId);
        out.widget = control ? control->widget() : nullptr;
    }
    // out.name is set even on failure. Any branch that found no widget reports the name as absent
    // now.
    if (!out.widget) why = L"there is no " + name + L" now";
    return out.widget != nullptr;
}

QLineEdit* editOf(QWidget* w) {
    // The list view is tried first, giving its label editor. A combo box that is not editable
    // yields Qt's null lineEdit. Any other widget gives a line edit among its descendants, or
    // null.
    if (auto* list = dynamic_cast<hostui::ListViewWidget*>(w)) return list->labelEditor();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return w->findChild<QLineEdit*>();
}

std::optional<int> itemIndex(const UiWord& item, const Rows& rows) {
    // An unquoted #N is only an index, checked against the row count: #5 of three rows, or #x,
    // gives nothing and no text search is made. A quoted "#5" is matched as text.
    if (!item.quoted && item.text.starts_with(L"#")) {
        const auto n = wholeNumber(item.text.substr(1));
        if (n && *n >= 0 && *n < static_cast<int>(rows.size())) return n;
        return std::nullopt;
    }
    const QString wanted = QString::fromStdWString(item.text);
    // The text must equal a cell exactly, in any column; the first such row wins.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const std::vector<QString>& row) {
        return std::find(row.begin(), row.end(), wanted) != row.end();
    });
    if (it == rows.end()) return std::nullopt;
    return static_cast<int>(it - rows.begin());
}

Rows itemTexts(QWidget* w) {
    Rows rows;
    // A tab or combo item makes a one-text row, and a list row keeps every column's text. Other
    // widgets give no rows.
    if (auto* tabs = dynamic_cast<hostui::TabControlWidget*>(w))
        for (int i = 0; i < tabs->count(); ++i) rows.push_back({tabs->itemText(i)});
    if (auto* combo = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < combo->count(); ++i) rows.push_back({combo->itemText(i)});
    if (auto* list = dynamic_cast<hostui::ListViewWidget*>(w))
        for (const hostui::ListItem& item : list->model().items) rows.push_back(item.texts);
    return rows;
}

bool clickPoint(const Control& c, const std::vector<UiWord>& words, std::size_t itemAt, QWidget*& target,
                QPoint& at, std::wstring& why) {
    target = c.widget;
    // The palette is clicked on its title bar near the left end, min(8, width/2) across and half
    // its height down. Other widgets are clicked at their center.
    if (c.name == L"palette") target = paletteTitle();
    if (!target) {
        why = L"the palette has no title to click";
        return false;
    }
    at = QPoint(std::min(8, target->width() / 2), target->height() / 2);
    if (c.name != L"palette") at = target->rect().center();
    auto* list = dynamic_cast<hostui::ListViewWidget*>(c.widget);
    if (list) {
        // Empty space: below the last row, or at the bottom corner of a full list.
        target = list->mouseTarget();
        const int rows = list->model().rowCount();
        const QRect last = rows > 0 ? list->itemRect(rows - 1) : QRect();
        // A list's default click is on empty space in its mouse target. If the last row ends at 40
        // in a target 100 high, the click lands at (2, 43). When the rows reach within 4 pixels of
        // the bottom, or there are none, it lands 3 pixels in from the bottom-right corner.
        at = rows > 0 && last.bottom() + 4 < target->height() ? QPoint(2, last.bottom() + 3)
                                                              : QPoint(target->width() - 3, target->height() - 3);
    }
    if (words.size() <= itemAt) return true;
    if (auto* view = dynamic_cast<hostui::DrawingView*>(c.widget)) return viewPixel(*view, words[itemAt], at, why);
    const auto index = itemIndex(words[itemAt], itemTexts(c.widget));
    if (!index) {
        why = L"no item " + words[itemAt].text + L" in " + c.name;
        return false;
    }
    // A combo box item only has to exist; the click stays at the widget's center.
    if (auto* tabs = dynamic_cast<hostui::TabControlWidget*>(c.widget)) at = tabs->tabRect(*index).center();
    if (list) at = list->itemRect(*index).center();
    return true;
}

}  // namespace hostapp

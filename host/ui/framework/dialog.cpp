/*
 * Builds dialogs from resource templates and runs them either as modeless pages (Create) or as
 * modal windows (DoModal); both go through build, which sizes the window in the template's dialog
 * units, sends creation and only then makes the controls. Every dialog joins a process-wide list
 * when it is constructed and leaves it when it is destroyed. A modal run hands control to the
 * modal driver until EndDialog records the result, hides the window and calls the end listener.
 * The window widgets route Enter, Escape and the close box into the dialog's own messages, and the
 * position is kept under the dialog's name.
 */
#include "ui/framework/dialog.h"

#include "ui/framework/dialogbuilder.h"
#include "ui/framework/dialogkeys.h"
#include "ui/framework/modal.h"
#include "ui/framework/frame.h"
#include "ui/framework/settings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// The close message: the modal close box sends it, and WindowProc turns it into OnCancel.
constexpr UINT WM_CLOSE = 0x0010;

// A function-local static, so the list exists before any dialog constructor runs, whatever the
// order of static initialisation.
std::vector<CAdUiBaseDialog*>& registry() {
    static std::vector<CAdUiBaseDialog*> all;
    return all;
}

// A dialog's window: the keys its controls leave to it (Enter, Escape) work the dialog,
// as the platform's do for modal and modeless dialogs alike (a page in the palette gets
// its OK and Cancel commands so).
class DialogWindowWidget : public hostui::WindowWidget {
public:
    using WindowWidget::WindowWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The dialog that owns this widget; any key it does not handle goes on to the widget's
        // normal key handling.
        auto* dialog = dynamic_cast<CAdUiBaseDialog*>(CWnd::FromHandle(this));
        if (dialog && hostui::handleDialogKey(*dialog, *event)) return;
        WindowWidget::keyPressEvent(event);
    }
};

// A modal dialog's top-level window: its close box cancels.
class ModalWindowWidget : public DialogWindowWidget {
public:
    using DialogWindowWidget::DialogWindowWidget;

protected:
    void closeEvent(QCloseEvent* event) override {
        // The window is not closed here; the dialog decides through WM_CLOSE, and the window goes
        // only when DoModal destroys it.
        event->ignore();
        if (CWnd* owner = CWnd::FromHandle(this)) owner->SendMessage(WM_CLOSE);
    }
};

}  // namespace

CAdUiBaseDialog::CAdUiBaseDialog(UINT templateId, CWnd* parent, HINSTANCE)
    : m_templateId(templateId), m_parent(parent) {
    registry().push_back(this);
}

CAdUiBaseDialog::~CAdUiBaseDialog() { std::erase(registry(), this); }

const std::vector<CAdUiBaseDialog*>& CAdUiBaseDialog::liveDialogs() { return registry(); }

bool CAdUiBaseDialog::build(QWidget* widget) {
    // A missing template fails before any widget is attached; Create then answers FALSE and
    // DoModal answers -1.
    const hostres::DialogTemplate* tmpl = hostres::findDialogTemplate(static_cast<int>(m_templateId));
    if (!tmpl) return false;
    const QFont font = hostui::templateFont(tmpl->fontName, tmpl->pointSize);
    const hostui::DialogUnits units = hostui::dialogUnits(font);
    // The font is stored in the dialog because every control is later handed a pointer to this
    // member.
    m_templateFont.set(font);
    attachWidget(widget, true);
    setStyleBits(tmpl->style);
    widget->setFont(font);
    widget->setWindowTitle(QString::fromWCharArray(tmpl->title ? tmpl->title : L""));
    // Dialog units become pixels through the font's metrics, so the window's size follows the
    // template font.
    widget->resize(units.x(tmpl->cx), units.y(tmpl->cy));
    widget->setObjectName(QString("dialog%1").arg(m_templateId));
    // When creation is refused, the window is destroyed before any control exists.
    if (!sendCreate(tmpl->title)) {
        DestroyWindow();
        return false;
    }
    hostui::buildControls(*tmpl, widget, units, m_controls);
    for (const auto& control : m_controls) control->SetFont(&m_templateFont, FALSE);
    return true;
}

BOOL CAdUiBaseDialog::Create(UINT templateId, CWnd* parent) {
    m_templateId = templateId;
    m_parent = parent;
    auto* widget = new DialogWindowWidget(this, parent ? parent->widget() : nullptr);
    if (!build(widget)) return FALSE;
    OnInitDialog();
    // The page is shown only when the template's style asks for it, after OnInitDialog has filled
    // the controls.
    if (GetStyle() & WS_VISIBLE) widget->show();
    return TRUE;
}

INT_PTR CAdUiBaseDialog::DoModal() {
    hostui::watchMnemonics();
    auto* widget = new ModalWindowWidget(this, hostui::modalParent());
    widget->setWindowModality(Qt::ApplicationModal);
    if (!build(widget)) return -1;
    // A template without a caption makes a bare popup.
    widget->setWindowFlags((GetStyle() & WS_CAPTION) == WS_CAPTION
                               ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                               : Qt::Dialog | Qt::FramelessWindowHint);
    // Reset on each run, so a dialog run again starts unended; a run that ends without any button
    // answers IDCANCEL.
    m_ended = false;
    m_result = IDCANCEL;
    OnInitDialog();
    widget->show();
    m_modalRunning = true;
    // OnInitDialog may already have called EndDialog; the modal loop is then skipped entirely.
    if (!m_ended) hostui::modalDriver().runDialog(*this);
    m_modalRunning = false;
    // The position is saved while the widget still exists, before DestroyWindow.
    savePosition();
    DestroyWindow();
    m_controls.clear();
    return m_result;
}

void CAdUiBaseDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    // The window is hidden only during a modal run; a modeless page that ends stays as it is.
    if (widget() && m_modalRunning) widget()->hide();
    if (m_endListener) m_endListener();
}

BOOL CAdUiBaseDialog::OnInitDialog() {
    restorePosition();
    // The controls start out showing the members, as the platform's dialogs do.
    UpdateData(FALSE);
    return TRUE;
}

void CAdUiBaseDialog::OnOK() { EndDialog(IDOK); }
void CAdUiBaseDialog::OnCancel() { EndDialog(IDCANCEL); }

LRESULT CAdUiBaseDialog::OnAcadKeepFocus(WPARAM, LPARAM) { return FALSE; }

LRESULT CAdUiBaseDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACAD_KEEPFOCUS) return OnAcadKeepFocus(wParam, lParam);
    if (message == WM_CLOSE) {
        OnCancel();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CAdUiBaseDialog::OnCommand(WPARAM wParam, LPARAM) {
    // Only button clicks count; IDOK and IDCANCEL map to OnOK and OnCancel, and anything else is
    // left for other handlers.
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default: return FALSE;
    }
}

void CAdUiBaseDialog::restorePosition() {
    QWidget* w = widget();
    if (!w || !w->isWindow()) return;
    const QVariant saved =
        m_dialogName.empty() ? QVariant() : hostui::setting("dialogs/" + QString::fromStdWString(m_dialogName));
    if (saved.isValid()) {
        const QPoint at = saved.toPoint();
        // A position saved on a screen that is gone is not restored off-screen.
        const QScreen* screen = QGuiApplication::screenAt(at);
        // The offscreen platform reports no screens, so screenAt answers null there and the saved
        // position is used anyway.
        if (screen || QGuiApplication::platformName() == "offscreen") {
            w->move(at);
            return;
        }
    }
    // The first time, over the window the user works in, not at the screen's corner.
    if (const QWidget* main = hostui::mainFrameWidget(); main && main->isVisible()) {
        const QRect frame = main->frameGeometry();
        // For example, a main frame centred at (800, 450) and a 400 by 300 dialog put the dialog's
        // corner at (600, 300).
        w->move(frame.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

void CAdUiBaseDialog::savePosition() {
    QWidget* w = widget();
    // Child pages that are not top-level windows, and unnamed dialogs, save nothing.
    if (!w || !w->isWindow() || m_dialogName.empty()) return;
    hostui::setSetting("dialogs/" + QString::fromStdWString(m_dialogName), w->pos());
}

/*
 * Lets a CWnd object stand for a Qt widget and route platform-style messages to it. The widget
 * carries a property pointing at its object, so FromHandle finds the object from a widget, and
 * subclassing moves that link to a new object while remembering the old one. WindowWidget turns Qt
 * resize and mouse events into messages for its owner. SendMessage calls WindowProc at once, which
 * hands each message to a virtual handler or to DefWindowProc and from there to the widget's own
 * default handling. Timers live in a child object of each widget, and PaintRequest keeps a stack
 * of the paints under way.
 */
#include "ui/framework/wnd.h"

#include "ui/framework/dataexchange.h"
#include "ui/framework/keymessages.h"

#include <QApplication>
#include <QStyle>
#include <QDockWidget>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cwchar>
#include <limits>
#include <map>

namespace {

// Dynamic properties on the widget: the first holds the object that stands for it (read by
// FromHandle), the second its control id (read by GetDlgItem and GetDlgCtrlID).
const char* const kOwnerProperty = "hostui.cwnd";
const char* const kIdProperty = "hostui.ctrlid";

// Coordinates are cut toward zero to whole pixels and packed into the low and high words; e.g.
// (12.7, 3.2) becomes x 12, y 3.
LPARAM pointParam(const QPointF& p) { return MAKELPARAM(static_cast<int>(p.x()), static_cast<int>(p.y())); }

// Each word is read as a signed 16-bit number, so a point left of or above the window, packed as
// 0xFFFB, comes back as -5 and not 65531.
CPoint pointOf(LPARAM l) {
    return {static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(l))),
            static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(l)))};
}

}  // namespace

// --- CFont ---

BOOL CFont::CreateFontIndirect(const LOGFONT* font) {
    // Null input fails and leaves any font already held as it is.
    if (!font) return FALSE;
    QFont f(QString::fromWCharArray(font->lfFaceName));
    // A height of zero keeps Qt's default size; both signs give the same pixel size, so 12 and -12
    // each make a 12-pixel font.
    if (font->lfHeight != 0) f.setPixelSize(std::abs(font->lfHeight));
    // Weight 700 and above is bold and anything lighter is normal; e.g. 600 becomes normal.
    f.setWeight(font->lfWeight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font->lfItalic);
    f.setUnderline(font->lfUnderline);
    // Replaces any font held before.
    m_font = std::make_unique<QFont>(f);
    return TRUE;
}

BOOL CFont::GetLogFont(LOGFONT* font) const {
    if (!font || !m_font) return FALSE;
    *font = LOGFONT{};
    // The struct was cleared above, so fields not set here read zero; the height comes back
    // negative, so a font made from 12 or from -12 reports -12.
    font->lfHeight = -m_font->pixelSize();
    // Only 700 or 400 come back, so a weight of 600 given to CreateFontIndirect reads 400.
    font->lfWeight = m_font->bold() ? 700 : 400;
    font->lfItalic = m_font->italic();
    font->lfUnderline = m_font->underline();
    const std::wstring face = m_font->family().toStdWString();
    // At most one less than the array's length is copied, so a long family name is cut and the
    // last element, zeroed above, stays as the terminator.
    std::wcsncpy(font->lfFaceName, face.c_str(), std::size(font->lfFaceName) - 1);
    return TRUE;
}

BOOL CFont::DeleteObject() {
    // Reports whether a font was held; a second delete gives FALSE.
    const bool had = static_cast<bool>(m_font);
    m_font.reset();
    return had ? TRUE : FALSE;
}

// --- WindowWidget ---

namespace hostui {

WindowWidget::WindowWidget(CWnd* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    // Mouse tracking makes moves with no button pressed reach mouseMoveEvent, so they too become
    // WM_MOUSEMOVE.
    setMouseTracking(true);
}

WindowWidget::~WindowWidget() = default;

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Every size change Qt reports reaches the owner as WM_SIZE, with the width in the low word
    // and the height in the high one.
    if (m_owner)
        m_owner->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(event->size().width(), event->size().height()));
}

void WindowWidget::mousePressEvent(QMouseEvent* event) {
    if (!m_owner) return;
    // Only left and right presses become messages; the key state comes from the buttons held and
    // the modifiers.
    const WPARAM keys = keyState(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) m_owner->SendMessage(WM_LBUTTONDOWN, keys, pointParam(event->position()));
    else if (event->button() == Qt::RightButton) m_owner->SendMessage(WM_RBUTTONDOWN, keys, pointParam(event->position()));
}

void WindowWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_owner) return;
    const WPARAM keys = keyState(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) m_owner->SendMessage(WM_LBUTTONUP, keys, pointParam(event->position()));
    else if (event->button() == Qt::RightButton) m_owner->SendMessage(WM_RBUTTONUP, keys, pointParam(event->position()));
}

void WindowWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_owner || event->button() != Qt::LeftButton) return;
    m_owner->SendMessage(WM_LBUTTONDBLCLK, keyState(event->buttons(), event->modifiers()), pointParam(event->position()));
}

void WindowWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_owner) return;
    MSG msg{this, WM_MOUSEMOVE, keyState(event->buttons(), event->modifiers()), pointParam(event->position())};
    // The move is offered to PreTranslateMessage first; a true answer swallows it, otherwise it
    // goes on as WM_MOUSEMOVE.
    if (m_owner->PreTranslateMessage(&msg)) return;
    m_owner->SendMessage(msg.message, msg.wParam, msg.lParam);
}

namespace {
// The innermost paint under way; each request links to the one it interrupted, so together they
// form a stack over nested paints.
PaintRequest*& innermostPaint() {
    static PaintRequest* current = nullptr;
    return current;
}
}  // namespace

// Construction pushes onto that stack and destruction pops it, so requests have to end in the
// reverse order of their making, as scoped objects do.
PaintRequest::PaintRequest(QWidget* widget) : m_widget(widget), m_outer(innermostPaint()) { innermostPaint() = this; }

PaintRequest::~PaintRequest() { innermostPaint() = m_outer; }

void PaintRequest::send() {
    // A widget with an owner gets WM_PAINT; for one without, the request only records that the
    // default drawing is wanted.
    if (CWnd* owner = CWnd::FromHandle(m_widget)) owner->SendMessage(WM_PAINT);
    else m_defaultWanted = true;
}

PaintRequest* PaintRequest::of(const QWidget* widget) {
    // Walks from the innermost request outward, so a widget painted again inside its own paint
    // finds its latest request.
    for (PaintRequest* p = innermostPaint(); p; p = p->m_outer)
        if (p->m_widget == widget) return p;
    return nullptr;
}

// The timers of one window, children of its widget so that they go with it.
class WindowTimers : public QObject {
public:
    static constexpr const char* objectName = "hostui.timers";

    // Parented to the window's widget, so Qt deletes it and its timers with the widget; the object
    // name is how of() finds it again.
    explicit WindowTimers(QWidget* window) : QObject(window), m_window(window) { setObjectName(objectName); }

    static WindowTimers* of(QWidget* window, bool make) {
        if (!window) return nullptr;
        auto* timers = window->findChild<WindowTimers*>(objectName, Qt::FindDirectChildrenOnly);
        // Looks only among direct children; when none is found it makes one only if asked, so
        // KillTimer and hasRunningTimers never create any.
        return timers || !make ? timers : new WindowTimers(window);
    }

    void start(UINT_PTR id, UINT elapse) {
        // Keyed by id: starting an id already in use restarts that same timer with the new period
        // instead of adding a second one.
        QTimer*& timer = m_timers[id];
        if (!timer) {
            timer = new QTimer(this);
            // The platform's timers are not rounded to the coarse timer's slack of 5 %,
            // which a window waiting out one period would pay each time.
            timer->setTimerType(Qt::PreciseTimer);
            // The tick holds a guarded pointer and looks the owner up anew each time, so after the
            // widget is gone nothing is sent, and after another object takes the window the tick
            // goes to that object.
            QPointer<QWidget> window = m_window;
            connect(timer, &QTimer::timeout, this, [window, id] {
                if (CWnd* owner = CWnd::FromHandle(window.data())) owner->SendMessage(WM_TIMER, id);
            });
        }
        // The period is clamped to the largest int that QTimer takes; e.g. 0xFFFFFFFF ms becomes
        // 2147483647 ms.
        timer->start(static_cast<int>(std::min<UINT>(elapse, std::numeric_limits<int>::max())));
    }

    bool stop(UINT_PTR id) {
        const auto it = m_timers.find(id);
        // False for an id never started or already stopped; the timer object is kept, so a later
        // start of the same id reuses it.
        if (it == m_timers.end() || !it->second->isActive()) return false;
        it->second->stop();
        return true;
    }

    bool anyRunning() const {
        return std::any_of(m_timers.begin(), m_timers.end(), [](const auto& t) { return t.second->isActive(); });
    }

private:
    QWidget* m_window;
    std::map<UINT_PTR, QTimer*> m_timers;
};

}  // namespace hostui

// --- CWnd ---

CWnd::CWnd() = default;

CWnd::~CWnd() {
    QWidget* w = m_widget.data();
    if (!w) return;
    // A WindowWidget is released before the owner property is given back, and the widget itself is
    // deleted only when this object owns it; a subclassed one outlives the object.
    if (auto* ww = dynamic_cast<hostui::WindowWidget*>(w)) ww->release();
    giveBackWindow();
    if (m_owned) delete w;
}

// The window goes back to the object that stood for it before this one, or to none.
void CWnd::giveBackWindow() {
    QWidget* w = m_widget.data();
    // The property is changed only while it still names this object; if another object has taken
    // the widget since, its claim stays.
    if (w && CWnd::FromHandle(w) == this)
        w->setProperty(kOwnerProperty, m_previousOwner ? QVariant::fromValue(static_cast<void*>(m_previousOwner)) : QVariant());
    m_previousOwner = nullptr;
}

CWnd* CWnd::FromHandle(HWND widget) {
    if (!widget) return nullptr;
    // Null for a null widget or one that no object has claimed; the property holds an untyped
    // pointer to the object that claimed it last.
    return static_cast<CWnd*>(widget->property(kOwnerProperty).value<void*>());
}

void CWnd::attachWidget(QWidget* widget, bool owned) {
    m_widget = widget;
    m_owned = owned;
    // Writing this object into the owner property replaces any earlier claim; owned decides
    // whether the destructor deletes the widget.
    if (widget) widget->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(this)));
}

void CWnd::setControlId(int id) {
    // Without a widget the id is dropped, not kept for one attached later.
    if (m_widget) m_widget->setProperty(kIdProperty, id);
}

bool CWnd::sendCreate(LPCTSTR name) {
    // The geometry fields keep their defaults when there is no widget; OnCreate returning -1 turns
    // into false.
    CREATESTRUCT cs;
    if (m_widget) {
        cs.x = m_widget->x();
        cs.y = m_widget->y();
        cs.cx = m_widget->width();
        cs.cy = m_widget->height();
    }
    cs.lpszName = name;
    return SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Synchronous: this object's WindowProc handles the message before the call returns, with no
    // trip through Qt's event queue.
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_widget) return FALSE;
    QPointer<QWidget> target = m_widget;
    // Queued with zero delay on the widget, so it runs once control is back in the event loop; Qt
    // drops it with the widget, and the lookup at run time sends it to whichever object stands for
    // the widget then, or to none.
    QTimer::singleShot(0, m_widget.data(), [target, message, wParam, lParam] {
        if (CWnd* wnd = CWnd::FromHandle(target.data())) wnd->SendMessage(message, wParam, lParam);
    });
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_SIZE:
            OnSize(static_cast<UINT>(wParam), static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                   static_cast<int>(HIWORD(static_cast<std::uintptr_t>(lParam))));
            return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
        case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
        case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
        case WM_PAINT: OnPaint(); return 0;
        case WM_NOTIFY: {
            LRESULT result = 0;
            // WM_NOTIFY goes first to the sending child's own object, which may claim it and set
            // the result; otherwise this window's OnNotify gets it, and if that declines too, the
            // control's default handling.
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            CWnd* child = header ? FromHandle(header->hwndFrom) : nullptr;
            if (child && child != this && child->OnChildNotify(message, wParam, lParam, &result)) return result;
            // Reset so that a value written by a child that then declined does not reach OnNotify.
            result = 0;
            return OnNotify(wParam, lParam, &result) ? result : DefWindowProc(message, wParam, lParam);
        }
        case WM_KEYDOWN:
            // The repeat count comes from the low word and the flags from the high one, the same
            // packing OnKeyDown's default uses to pass them on.
            OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)));
            return 0;
        case WM_GETDLGCODE: return static_cast<LRESULT>(OnGetDlgCode());
        case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
        // A command that OnCommand takes returns 0; one it declines falls to the default.
        case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
        default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The widget supplies the default: a control implementing DefaultHandling answers, and any
    // other widget gives 0.
    if (auto* control = dynamic_cast<hostui::DefaultHandling*>(m_widget.data()))
        return control->defaultMessage(message, wParam, lParam);
    return 0;
}

int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnTimer(UINT_PTR) {}

void CWnd::OnPaint() {
    // With no override in a derived class, the paint asks for the widget's own drawing, but only
    // while a paint of that widget is under way.
    if (hostui::PaintRequest* paint = hostui::PaintRequest::of(m_widget.data())) paint->wantDefault();
}
BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
// Keys and the dialog code go to the control's default from here, so a derived window overriding
// these keeps the control from seeing them unless it calls the base.
void CWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(static_cast<int>(nRepCnt), static_cast<int>(nFlags))); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(DefWindowProc(WM_GETDLGCODE, 0, 0)); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) {}

// The platform tells a window its size whenever it is placed, changed or not; Qt only
// on a change. Windows that lay out their children on WM_SIZE rely on the former.
void CWnd::resizeTo(int width, int height) {
    // Negative sizes are clamped to zero; e.g. -5 by 20 becomes 0 by 20.
    const QSize size(std::max(0, width), std::max(0, height));
    // Compared before the resize, since after it the widget's size already equals the target.
    const bool changed = m_widget->size() != size;
    m_widget->resize(size);
    // Qt holds a hidden widget's resize event back until it is shown.
    if (!changed || !m_widget->isVisible()) SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
}

// The window asks itself first, and may take another place.
void CWnd::place(int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS pos{m_widget.data(), nullptr, x, y, cx, cy, flags};
    // The handler gets the requested place and may change the coordinates or set SWP_NOMOVE or
    // SWP_NOSIZE; whatever it leaves in pos is applied.
    SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // The handler may have destroyed the window.
    if (!m_widget) return;
    if (!(pos.flags & SWP_NOMOVE)) m_widget->move(pos.x, pos.y);
    if (!(pos.flags & SWP_NOSIZE)) resizeTo(pos.cx, pos.cy);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    if (!m_widget) return;
    // Always moves and sizes, and never changes the stacking order.
    place(x, y, width, height, SWP_NOZORDER);
    if (repaint && m_widget) m_widget->update();
}

void CWnd::MoveWindow(const CRect& rect, BOOL repaint) { MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint); }

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!m_widget) return FALSE;
    place(x, y, cx, cy, flags);
    // Checked again, since a WM_WINDOWPOSCHANGING handler may have destroyed the window.
    if (!m_widget) return FALSE;
    // A null insertAfter without SWP_NOZORDER raises the widget to the top; any other insertAfter
    // leaves the stacking as it was.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr) m_widget->raise();
    if (flags & SWP_SHOWWINDOW) m_widget->show();
    if (!(flags & SWP_NOREDRAW)) m_widget->update();
    return TRUE;
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (!rect) return;
    if (!m_widget) {
        *rect = CRect();
        return;
    }
    // A bar's window reports the outer size of its dock, title included, as the
    // platform's bar window does.
    const QWidget* outer = qobject_cast<QDockWidget*>(m_widget->parentWidget()) ? m_widget->parentWidget() : m_widget.data();
    const QPoint topLeft = outer->mapToGlobal(QPoint(0, 0));
    // A top-level window's size includes its frame; a child's is just its widget's size.
    const QSize size = outer->isWindow() ? outer->frameGeometry().size() : outer->size();
    *rect = CRect(topLeft.x(), topLeft.y(), topLeft.x() + size.width(), topLeft.y() + size.height());
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!rect) return;
    *rect = m_widget ? CRect(0, 0, m_widget->width(), m_widget->height()) : CRect();
}

BOOL CWnd::ShowWindow(int command) {
    if (!m_widget) return FALSE;
    const bool was = m_widget->isVisible();
    m_widget->setVisible(command != SW_HIDE);
    // Answers whether the window was visible before the call; every command but SW_HIDE shows it.
    return was ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible() ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_widget) return FALSE;
    // TRUE means the window was disabled before the call.
    const bool was = !m_widget->isEnabled();
    m_widget->setEnabled(enable != FALSE);
    return was ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled() ? TRUE : FALSE; }

void CWnd::Invalidate(BOOL) {
    // Schedules a repaint through the event loop; the erase flag makes no difference.
    if (m_widget) m_widget->update();
}

void CWnd::UpdateWindow() {
    // Paints at once, before returning.
    if (m_widget) m_widget->repaint();
}

// Qt keeps no pending paint region a window could take back: a paint that has begun
// is drawn whole, so there is nothing left to mark.
BOOL CWnd::ValidateRect(const RECT*) { return m_widget ? TRUE : FALSE; }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
    // Timers need a widget; without one the result is 0 and nothing starts.
    hostui::WindowTimers* timers = hostui::WindowTimers::of(m_widget.data(), true);
    if (!timers) return 0;
    timers->start(id, elapse);
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    hostui::WindowTimers* timers = hostui::WindowTimers::of(m_widget.data(), false);
    return timers && timers->stop(id) ? TRUE : FALSE;
}

bool CWnd::hasRunningTimers() const {
    const hostui::WindowTimers* timers = hostui::WindowTimers::of(m_widget.data(), false);
    return timers && timers->anyRunning();
}

void CWnd::ClientToScreen(CPoint* point) const {
    if (!point || !m_widget) return;
    const QPoint p = m_widget->mapToGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
}

void CWnd::ScreenToClient(CPoint* point) const {
    if (!point || !m_widget) return;
    const QPoint p = m_widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = {p.x(), p.y()};
}

void CWnd::ScreenToClient(CRect* rect) const {
    if (!rect) return;
    CPoint topLeft{rect->left, rect->top}, bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

CWnd* CWnd::SetFocus() {
    // The previous focus is taken from the focused widget itself, so focus on a child with no
    // object gives null; GetFocus walks up the parents instead.
    CWnd* previous = FromHandle(QApplication::focusWidget());
    if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::GetFocus() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (CWnd* window = FromHandle(w)) return window;
    return nullptr;
}

BOOL CWnd::DestroyWindow() {
    if (!m_widget) return FALSE;
    // WM_DESTROY goes out while the widget still exists; the guarded pointer is then cleared
    // before the delete, so this object no longer refers to the widget.
    SendMessage(WM_DESTROY);
    QWidget* w = m_widget.data();
    if (auto* ww = dynamic_cast<hostui::WindowWidget*>(w)) ww->release();
    m_widget = nullptr;
    delete w;
    return TRUE;
}

CWnd* CWnd::GetParent() const {
    // Skips parent widgets that no object stands for, such as plain containers, and returns the
    // nearest one claimed.
    for (QWidget* p = m_widget ? m_widget->parentWidget() : nullptr; p; p = p->parentWidget())
        if (CWnd* wnd = FromHandle(p)) return wnd;
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
    if (!m_widget) return nullptr;
    // Only direct children are searched, so a control inside an inner container is not found;
    // among children with the same id, the first in child order is taken.
    for (QWidget* child : m_widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant v = child->property(kIdProperty);
        if (v.isValid() && v.toInt() == id) return FromHandle(child);
    }
    return nullptr;
}

int CWnd::GetDlgCtrlID() const {
    const QVariant v = m_widget ? m_widget->property(kIdProperty) : QVariant();
    // 0 when no id has been set.
    return v.isValid() ? v.toInt() : 0;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    CWnd* existing = parent ? parent->GetDlgItem(static_cast<int>(id)) : nullptr;
    // TRUE with no change when this object already stands for the control, FALSE when there is no
    // such control.
    if (!existing || existing == this) return existing ? TRUE : FALSE;
    m_style = existing->GetStyle();
    m_font = existing->GetFont();
    // Takes the style and font of the control's present object, then claims its widget without
    // owning it, so the widget is not deleted with this object.
    attachWidget(existing->widget(), false);
    styleChanged();
    // styleChanged and attached run after the claim, so derived classes see the widget in place.
    attached();
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND window) {
    // Fails when this object already has a window; the previous owner is kept so that
    // UnsubclassWindow or the destructor can hand the widget back.
    if (!window || m_widget) return FALSE;
    CWnd* previous = FromHandle(window);
    if (previous) {
        m_style = previous->GetStyle();
        m_font = previous->GetFont();
    }
    attachWidget(window, false);
    m_previousOwner = previous;
    styleChanged();
    attached();
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    QWidget* w = m_widget.data();
    // Hands the widget back and forgets it without deleting it; the caller gets the widget.
    giveBackWindow();
    m_widget = nullptr;
    m_owned = false;
    return w;
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    // Reports success whatever DoDataExchange did.
    return TRUE;
}

int GetSystemMetrics(int index) {
    // Only the vertical scroll bar width is answered, from the current style; any other index
    // gives 0.
    if (index == SM_CXVSCROLL) return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 0;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    m_font = font;
    // The widget's font changes only when the CFont holds one; fontChanged runs either way.
    if (m_widget && font && font->font()) m_widget->setFont(*font->font());
    fontChanged();
    if (redraw && m_widget) m_widget->update();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    const DWORD before = m_style;
    // Bits are removed first and then added, so a bit in both ends up set; e.g. from 0x4, removing
    // 0x4 and adding 0x4 leaves 0x4, and styleChanged is not called.
    m_style = (m_style & ~remove) | add;
    if (m_style != before) styleChanged();
    return m_style != before ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCTSTR text) {
    if (!m_widget) return;
    const QString t = QString::fromWCharArray(text ? text : L"");
    // On a widget with no declared text property, setProperty stores a dynamic one and returns
    // false, so the title is set too; windowText then reads that dynamic property back.
    if (!m_widget->setProperty("text", t)) m_widget->setWindowTitle(t);
}

std::wstring CWnd::windowText() const {
    if (!m_widget) return {};
    const QVariant v = m_widget->property("text");
    // A valid text property wins over the window title.
    return (v.isValid() ? v.toString() : m_widget->windowTitle()).toStdWString();
}

/*
 * Turns a person's actions in the main window into the editor's input lines. Signal handlers only
 * queue lines or a cursor sample and wake the innermost nested loop. next() records the waiting
 * request so mouse answers are judged against it, runs that loop until something is queued, and
 * restores the outer wait's state on return.
 */
#include "app/guiinput.h"

#include "app/commandlinewidget.h"
#include "app/mainwindow.h"
#include "ed/pointinput.h"
#include "ui/render/drawingview.h"

#include <QEventLoop>

#include <utility>

namespace hostapp {

namespace {
constexpr double kPickBoxPixels = 3.0;
}

std::optional<hosted::InputLine> clickAnswer(std::optional<hosted::Request> request, const AcGePoint3d& point,
                                             double unitsPerPixel) {
    using hosted::Request;
    // A missing request equals none of these kinds, so with nothing waiting a click answers
    // nothing.
    if (request != Request::point && request != Request::pick && request != Request::selection &&
        request != Request::drag)
        return std::nullopt;
    hosted::InputLine line = hosted::personsLine(hosted::pointText(point));
    // The box is fixed in pixels and scaled to drawing units: at 0.5 units per pixel it is 3 × 0.5
    // = 1.5 units.
    line.aperture = kPickBoxPixels * unitsPerPixel;
    line.shown = hosted::pointInDrawingUnits(point);
    return line;
}

GuiInput::GuiInput(MainWindow& window) : m_window(window) {
    CommandInputLine* typed = window.commandLine()->input();
    // Every connection has m_context as its context object, so the handlers disconnect when this
    // object is destroyed.
    QObject::connect(typed, &CommandInputLine::submitted, &m_context,
                     [this](const QString& text) { give(hosted::personsLine(text.toStdWString())); });
    QObject::connect(typed, &CommandInputLine::cancelled, &m_context, [this] { give({L"^C"}); });
    hostui::DrawingView* view = window.view();
    QObject::connect(view, &hostui::DrawingView::pointClicked, &m_context,
                     [this](const AcGePoint3d& p) { giveClick(p); });
    QObject::connect(view, &hostui::DrawingView::rectangleDragged, &m_context,
                     [this](const AcGePoint3d& from, const AcGePoint3d& to) { giveRectangle(from, to); });
    // A right-click in the view is Enter.
    QObject::connect(view, &hostui::DrawingView::rightClicked, &m_context, [this] {
        if (m_request) give(hosted::personsLine(L""));
    });
    QObject::connect(view, &hostui::DrawingView::cursorMoved, &m_context,
                     [this](const AcGePoint3d& p) { giveSample(p); });
    QObject::connect(&window, &MainWindow::closed, &m_context, [this] {
        // Set before waking, so the woken loop sees it and next() returns nullopt.
        m_closed = true;
        wake();
    });
}

GuiInput::~GuiInput() = default;

bool GuiInput::hasAnswer() const { return m_closed || !m_lines.empty() || m_sample; }

void GuiInput::wake() {
    if (m_loop) m_loop->quit();
}

void GuiInput::give(hosted::InputLine line) {
    m_sample.reset();
    m_lines.push_back(std::move(line));
    wake();
}

bool GuiInput::typeAhead(const std::vector<hosted::InputLine>& lines) {
    for (const hosted::InputLine& line : lines) give(line);
    return true;
}

void GuiInput::giveClick(const AcGePoint3d& point) {
    if (auto line = clickAnswer(m_request, point, m_window.view()->unitsPerPixel())) give(std::move(*line));
}

void GuiInput::giveRectangle(const AcGePoint3d& from, const AcGePoint3d& to) {
    if (m_request != hosted::Request::selection) {
        // A hand that moved a little while clicking still means the point let go at.
        giveClick(to);
        return;
    }
    const wchar_t* kind = from.x <= to.x ? L"W " : L"C ";
    give({kind + hosted::pointText(from) + L" " + hosted::pointText(to)});
}

void GuiInput::giveSample(const AcGePoint3d& point) {
    // Samples serve only a drag and never jump ahead of a queued line; each replaces the last.
    if (m_request != hosted::Request::drag || !m_lines.empty()) return;
    m_sample = hosted::InputLine{hosted::pointText(point), 0, 0.0, true};
    wake();
}

std::optional<hosted::InputLine> GuiInput::next(hosted::Request request) {
    if (request != hosted::Request::drag) m_sample.reset();
    if (!hasAnswer()) {
        QEventLoop loop;
        QEventLoop* outer = std::exchange(m_loop, &loop);
        // The outer call's loop and request are put back below, so a nested next() returns control
        // with the outer wait's state intact.
        const std::optional<hosted::Request> outerRequest = std::exchange(m_request, request);
        m_window.setIdle(request == hosted::Request::command);
        CommandInputLine* typed = m_window.commandLine()->input();
        typed->setRequest(request);
        if (m_observer) m_observer(request);
        while (!hasAnswer()) loop.exec();
        m_window.setIdle(outerRequest == hosted::Request::command);
        typed->setRequest(outerRequest.value_or(hosted::Request::command));
        m_request = outerRequest;
        m_loop = outer;
    }
    // A closed window answers nullopt even while lines are still queued.
    if (m_closed) return std::nullopt;
    std::optional<hosted::InputLine> line;
    if (!m_lines.empty()) {
        line = std::move(m_lines.front());
        m_lines.pop_front();
    } else {
        line = std::exchange(m_sample, std::nullopt);
    }
    // An outer wait resumes only when its loop is told to end.
    if (m_loop && hasAnswer()) m_loop->quit();
    return line;
}

}  // namespace hostapp

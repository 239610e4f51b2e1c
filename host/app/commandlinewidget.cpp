#include "app/commandlinewidget.h"

#include "rx/commandstack.h"
#include "rx/dictionary.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace hostapp {

namespace {
// A session of hours keeps its recent past, not every line since the start.
constexpr int kTranscriptBlocks = 5000;
// Rows the list of offered names shows before it scrolls, and its width in characters.
constexpr int kSuggestionRows = 6;
constexpr int kSuggestionChars = 24;

QStringList registeredNames(const QString& prefix) {
    auto* stack = AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK));
    QStringList names;
    if (!stack) return names;
    for (const std::wstring& name : stack->localNamesStartingWith(prefix.toStdWString()))
        names << QString::fromStdWString(name);
    return names;
}

// The keys of the window's Edit menu that an edit would otherwise keep for itself.
bool isEditMenuKey(const QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           (ctrl && (key->key() == Qt::Key_Z || key->key() == Qt::Key_Y));
}
}  // namespace

CommandInputLine::CommandInputLine(QWidget* parent)
    : QLineEdit(parent), m_names(&registeredNames), m_suggestions(new QListWidget(this)) {
    m_suggestions->setObjectName(QStringLiteral("commandSuggestions"));
    m_suggestions->setFocusPolicy(Qt::NoFocus);
    m_suggestions->hide();
    connect(this, &QLineEdit::textEdited, this, &CommandInputLine::offerNames);
    connect(m_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_suggestions->setCurrentItem(item);
        takeSuggestion();
    });
}

void CommandInputLine::setRequest(hosted::Request request) {
    m_request = request;
    if (request != hosted::Request::command) m_suggestions->hide();
}

bool CommandInputLine::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unclaimed, the keys reach the Edit menu's shortcuts.
        if (isEditMenuKey(key) || (key->key() == Qt::Key_Delete && text().isEmpty())) {
            event->ignore();
            return true;
        }
    }
    // Tab takes an offered name, and never moves the focus away from the line.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        if (m_suggestions->isVisible()) takeSuggestion();
        return true;
    }
    return QLineEdit::event(event);
}

void CommandInputLine::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: submit(); return;
        case Qt::Key_Space:
            if (plain && m_request != hosted::Request::spacedText) {
                submit();
                return;
            }
            break;
        case Qt::Key_Escape:
            clear();
            m_suggestions->hide();
            m_at = m_history.size();
            emit cancelled();
            return;
        case Qt::Key_Up: walkHistory(-1); return;
        case Qt::Key_Down: walkHistory(+1); return;
        case Qt::Key_Delete:
            // An empty line's Delete is the Edit menu's, which takes it when it can.
            if (text().isEmpty()) return;
            break;
        default:
            if (isEditMenuKey(event)) return;
    }
    QLineEdit::keyPressEvent(event);
}

void CommandInputLine::submit() {
    const QString line = text();
    const bool command = m_request == hosted::Request::command;
    if (command && !line.isEmpty() && (m_history.isEmpty() || m_history.back() != line)) m_history.append(line);
    m_at = m_history.size();
    m_typed.clear();
    m_suggestions->hide();
    clear();
    emit submitted(line);
}

void CommandInputLine::walkHistory(int step) {
    const qsizetype to = m_at + step;
    if (to < 0 || to > m_history.size()) return;
    if (m_at == m_history.size()) m_typed = text();
    m_at = to;
    setText(m_at == m_history.size() ? m_typed : m_history[m_at]);
    m_suggestions->hide();
}

void CommandInputLine::offerNames() {
    const QString typed = text();
    const bool aName = m_request == hosted::Request::command && !typed.isEmpty() &&
                       std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isSpace(); }) &&
                       !typed.startsWith('@');
    const QStringList names = aName ? m_names(typed) : QStringList();
    // A name typed whole needs no offer.
    if (names.isEmpty() || (names.size() == 1 && names.front().compare(typed, Qt::CaseInsensitive) == 0)) {
        m_suggestions->hide();
        return;
    }
    m_suggestions->clear();
    m_suggestions->addItems(names);
    m_suggestions->setCurrentRow(0);
    placeSuggestions();
    m_suggestions->show();
    m_suggestions->raise();
}

void CommandInputLine::takeSuggestion() {
    if (const QListWidgetItem* item = m_suggestions->currentItem()) setText(item->text());
    m_suggestions->hide();
    setFocus(Qt::OtherFocusReason);
}

void CommandInputLine::placeSuggestions() {
    // Above the line, over the foot of the transcript: a child of the line's own parent,
    // which the line itself would clip.
    QWidget* host = parentWidget() ? parentWidget() : this;
    if (m_suggestions->parentWidget() != host) m_suggestions->setParent(host);
    const int rows = std::min(m_suggestions->count(), kSuggestionRows);
    const int height = rows * m_suggestions->sizeHintForRow(0) + 2 * m_suggestions->frameWidth();
    const int width = fontMetrics().averageCharWidth() * kSuggestionChars;
    const QPoint at = host == this ? QPoint(0, 0) : pos();
    m_suggestions->setGeometry(at.x(), std::max(0, at.y() - height), width, height);
}

CommandLineWidget::CommandLineWidget(QWidget* parent)
    : QWidget(parent), m_transcript(new QPlainTextEdit(this)), m_input(new CommandInputLine(this)) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_transcript->setReadOnly(true);
    m_transcript->setFont(fixed);
    m_transcript->setMaximumBlockCount(kTranscriptBlocks);
    m_transcript->setFocusPolicy(Qt::NoFocus);
    m_transcript->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_input->setFont(fixed);
    m_input->setObjectName(QStringLiteral("commandInput"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_transcript, 1);
    layout->addWidget(m_input);
}

void CommandLineWidget::append(const QString& text) {
    // The transcript's pieces are a prompt, then its answer on the same line: they are
    // inserted as they come, not as paragraphs.
    QTextCursor end(m_transcript->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    m_transcript->verticalScrollBar()->setValue(m_transcript->verticalScrollBar()->maximum());
}

QString CommandLineWidget::transcript() const { return m_transcript->toPlainText(); }

}  // namespace hostapp

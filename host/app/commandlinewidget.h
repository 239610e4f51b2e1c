#pragma once

#include "ed/inputsource.h"

#include <QLineEdit>
#include <QWidget>

#include <QStringList>

#include <functional>

class QListWidget;
class QPlainTextEdit;

namespace hostapp {

// The line a person types into, as CAD users expect it:
// - Enter submits the text (an empty line too); so does Space, except at a prompt for a
//   text that takes blanks (setRequest(Request::spacedText));
// - Esc cancels;
// - Up and Down walk the commands typed at "Command: ", never the answers to prompts;
// - at "Command: " the first letters of a command offer the matching command names in a
//   small list above the line; Tab or a click on a name takes it (Tab never leaves the line);
// - the line keeps no undo of its own: Ctrl+Z and Ctrl+Y go to the window's Edit menu,
//   and so does Delete while the line is empty (with text typed, it deletes a character).
class CommandInputLine : public QLineEdit {
    Q_OBJECT
public:
    explicit CommandInputLine(QWidget* parent = nullptr);
    const QStringList& history() const { return m_history; }
    // What the waiting prompt asks for; Request::command at "Command: ".
    void setRequest(hosted::Request request);
    hosted::Request request() const { return m_request; }
    // The command names offered for a prefix; by default the registered local names.
    void setCommandNames(std::function<QStringList(const QString& prefix)> names) { m_names = std::move(names); }
    // The list of offered names, shown above the line while it has rows.
    QListWidget* suggestions() const { return m_suggestions; }

signals:
    void submitted(const QString& text);
    void cancelled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void submit();
    void walkHistory(int step);
    void offerNames();
    void takeSuggestion();
    void placeSuggestions();

    QStringList m_history;
    // Where Up/Down stand in the history; history().size() is the line being typed.
    qsizetype m_at = 0;
    QString m_typed;
    hosted::Request m_request = hosted::Request::command;
    std::function<QStringList(const QString&)> m_names;
    QListWidget* m_suggestions;
};

// The command line at the foot of the main window: the read-only transcript of every
// prompt, answer and message, over the input line.
class CommandLineWidget : public QWidget {
    Q_OBJECT
public:
    explicit CommandLineWidget(QWidget* parent = nullptr);

    void append(const QString& text);
    QString transcript() const;
    CommandInputLine* input() const { return m_input; }
    QPlainTextEdit* transcriptView() const { return m_transcript; }

private:
    QPlainTextEdit* m_transcript;
    CommandInputLine* m_input;
};

}  // namespace hostapp

// The command line's edit on its own: what each key does at each kind of prompt, and the
// list of command names it offers above itself.

#include "app/commandlinewidget.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using hosted::Request;
using hostapp::CommandInputLine;
using hostapp::CommandLineWidget;

struct Typed {
    const char* name;
    Request request;
    const char* keys;  // typed before Space
    bool spaceSubmits;
};

class CommandLineKeys : public ::testing::TestWithParam<Typed> {};

// The suggestion source returns an empty list so no popup can take the keys. When Space submits,
// the signal carries the typed text without the Space and the line is emptied; when it does not,
// the Space stays in the text as a character.
TEST_P(CommandLineKeys, SpaceEndsTheLineExceptWhereTheTextTakesBlanks) {
    const Typed& c = GetParam();
    CommandLineWidget widget;
    CommandInputLine* line = widget.input();
    line->setCommandNames([](const QString&) { return QStringList(); });
    line->setRequest(c.request);
    QSignalSpy submitted(line, &CommandInputLine::submitted);
    QTest::keyClicks(line, c.keys);
    QTest::keyClick(line, Qt::Key_Space);
    if (c.spaceSubmits) {
        ASSERT_EQ(submitted.size(), 1);
        EXPECT_EQ(submitted[0][0].toString(), QString(c.keys));
        EXPECT_TRUE(line->text().isEmpty());
    } else {
        EXPECT_EQ(submitted.size(), 0);
        EXPECT_EQ(line->text(), QString(c.keys) + " ");
    }
}

// The lambda names each instance after the row's name field, so these names must be valid gtest
// identifiers with no blanks; the empty "keys" row checks that Space on an empty command line
// still submits.
INSTANTIATE_TEST_SUITE_P(Prompts, CommandLineKeys,
                         ::testing::Values(Typed{"Command", Request::command, "erase", true},
                                           Typed{"EmptyAtCommandRepeats", Request::command, "", true},
                                           Typed{"Point", Request::point, "1,2", true},
                                           Typed{"Selection", Request::selection, "ALL", true},
                                           Typed{"WordText", Request::text, "yes", true},
                                           Typed{"TextWithBlanks", Request::spacedText, "MY", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Only answers given at a command prompt enter the history, so the spaced text and the point
// answer are left out. Tracing it: Up shows the newest entry "regen", and two more Ups stop at the
// oldest, "clayer", rather than wrapping. From there, Down goes to "regen" and then past the
// newest to an empty line.
TEST(CommandLine, UpAndDownWalkTheCommandsNotTheAnswers) {
    CommandLineWidget widget;
    CommandInputLine* line = widget.input();
    line->setCommandNames([](const QString&) { return QStringList(); });
    // The prompt kind is set before typing because the line decides from the current request
    // whether Return's text goes into the history.
    const auto submit = [&](Request request, const char* text) {
        line->setRequest(request);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    };
    submit(Request::command, "clayer");
    submit(Request::spacedText, "MY LAYER");
    submit(Request::command, "regen");
    submit(Request::point, "1,2");
    // The line returns to a command prompt before the history is read, as it would be once the
    // last answer has been taken.
    line->setRequest(Request::command);
    EXPECT_EQ(line->history(), QStringList({"clayer", "regen"}));
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "regen");
    QTest::keyClick(line, Qt::Key_Up);
    QTest::keyClick(line, Qt::Key_Up);
    EXPECT_EQ(line->text(), "clayer");
    QTest::keyClick(line, Qt::Key_Down);
    QTest::keyClick(line, Qt::Key_Down);
    EXPECT_EQ(line->text(), "");
}

// The edit's own undo would bring back "era" after the Backspace; the text stays "er", so Ctrl+Z
// is not passed to that undo.
TEST(CommandLine, CtrlZNeverUndoesTheLinesOwnText) {
    CommandLineWidget widget;
    CommandInputLine* line = widget.input();
    line->setCommandNames([](const QString&) { return QStringList(); });
    QTest::keyClicks(line, "era");
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line->text(), "er");
}

// The widget is sized and shown so the suggestion list gets real geometry. The source matches
// prefixes case-insensitively in a fixed order, so "zel" gives two names and row 1 is
// "zelBlockIcon". A bottom edge at or above the line's top places the list over the line.
TEST(CommandLine, FirstLettersOfferNamesAboveTheLineAndAClickTakesOne) {
    CommandLineWidget widget;
    widget.resize(400, 150);
    widget.show();
    CommandInputLine* line = widget.input();
    line->setCommandNames([](const QString& prefix) {
        QStringList names;
        for (const char* n : {"zelBurst", "zelBlockIcon", "ERASE"})
            if (QString(n).startsWith(prefix, Qt::CaseInsensitive)) names << n;
        return names;
    });
    QTest::keyClicks(line, "zel");
    QListWidget* list = line->suggestions();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->count(), 2);
    EXPECT_LE(list->geometry().bottom(), line->geometry().top());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(line->text(), "zelBlockIcon");
    EXPECT_FALSE(list->isVisible());

    // A name typed whole, or a prompt's answer, offers nothing.
    line->clear();
    // "erase" matches ERASE in full, yet no list appears; at a text prompt, "ze" still matches
    // names but offers nothing.
    QTest::keyClicks(line, "erase");
    EXPECT_FALSE(list->isVisible());
    line->clear();
    line->setRequest(Request::text);
    QTest::keyClicks(line, "ze");
    EXPECT_FALSE(list->isVisible());
}

}  // namespace

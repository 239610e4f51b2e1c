#include "ui/framework/keyboard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace hostui {

namespace {

// The modifier keys in the order a person's fingers go down on them.
constexpr std::pair<Qt::KeyboardModifier, Qt::Key> kModifierKeys[] = {
    {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};

// A control character as a text typed with its key: Tab, Enter, Escape and their kind.
constexpr std::pair<char32_t, Qt::Key> kControlKeys[] = {{U'\b', Qt::Key_Backspace}, {U'\t', Qt::Key_Tab},
                                                         {U'\n', Qt::Key_Return},     {U'\r', Qt::Key_Return},
                                                         {U'\x1b', Qt::Key_Escape},   {U'\x7f', Qt::Key_Delete}};

QString textOfKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    if (letter && (modifiers & Qt::ControlModifier)) return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
    if (letter) return QChar(static_cast<char16_t>(key - Qt::Key_A + u'a'));
    if (key == Qt::Key_Space) return QStringLiteral(" ");
    for (const auto& [c, k] : kControlKeys)
        if (k == key) return QChar(static_cast<char16_t>(c));
    return {};
}

void sendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

// One keystroke: the modifiers down, the key down and up, the modifiers up again; the
// modifiers each event carries are those held before it, as the window system reports.
void keystroke(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    const QPointer<QWidget> alive(target);
    Qt::KeyboardModifiers held;
    for (const auto& [modifier, modifierKey] : kModifierKeys) {
        if (!(modifiers & modifier) || !alive) continue;
        sendKey(target, QEvent::KeyPress, modifierKey, held, {});
        held |= modifier;
    }
    if (alive) sendKey(target, QEvent::KeyPress, key, modifiers, text);
    if (alive) sendKey(target, QEvent::KeyRelease, key, modifiers, text);
    for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
        if (!(modifiers & it->first) || !alive) continue;
        sendKey(target, QEvent::KeyRelease, it->second, held, {});
        held &= ~it->first;
    }
}

void commit(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

}  // namespace

int keyForCharacter(char32_t c) {
    for (const auto& [control, key] : kControlKeys)
        if (control == c) return key;
    const bool printable = (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    if (!printable) return 0;
    // Qt's key codes for Latin-1 are the upper-case characters; ß and ÿ keep their own.
    const bool lowerLetter = (c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    return static_cast<int>(lowerLetter ? c - 0x20 : c);
}

void pressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (target) keystroke(target, key, modifiers, textOfKey(key, modifiers));
}

namespace {

constexpr std::pair<std::u16string_view, Qt::Key> kNamedKeys[] = {
    {u"{Enter}", Qt::Key_Return}, {u"{Esc}", Qt::Key_Escape}, {u"{Tab}", Qt::Key_Tab}, {u"{Space}", Qt::Key_Space}};

// What has the keyboard now: the focus widget, else the active window itself.
QWidget* keyboardTarget() {
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

// One key of a typed text: a named key, or one character (a surrogate pair whole).
struct KeyPiece {
    QString text;
    Qt::Key named = Qt::Key_unknown;
};

// The text as keys; nullopt when a brace names no key.
std::optional<std::vector<KeyPiece>> keyPieces(const QString& text) {
    std::vector<KeyPiece> pieces;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == u'{') {
            const auto it = std::find_if(std::begin(kNamedKeys), std::end(kNamedKeys), [&](const auto& k) {
                return QStringView(text).mid(i).startsWith(QStringView(k.first.data(), qsizetype(k.first.size())));
            });
            if (it == std::end(kNamedKeys)) return std::nullopt;
            pieces.push_back({{}, it->second});
            i += qsizetype(it->first.size());
            continue;
        }
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        pieces.push_back({text.mid(i, pair ? 2 : 1)});
        i += pair ? 2 : 1;
    }
    return pieces;
}

}  // namespace

bool typeAtFocus(const QString& text) {
    const std::optional<std::vector<KeyPiece>> pieces = keyPieces(text);
    if (!pieces) return false;
    for (const KeyPiece& piece : *pieces) {
        QWidget* target = keyboardTarget();
        if (!target) continue;
        if (piece.named != Qt::Key_unknown) pressKey(target, piece.named);
        else typeText(target, piece.text);
        // What the key set off (a focus moved by a queued call, a dialog shown) happens
        // before the next key, as between a person's keystrokes.
        QApplication::processEvents();
    }
    return true;
}

void typeText(QWidget* target, const QString& text) {
    const QPointer<QWidget> alive(target);
    for (qsizetype i = 0; i < text.size() && alive; ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (pair) ++i;
        const char32_t c = pair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
        if (const int key = keyForCharacter(c)) keystroke(target, key, Qt::NoModifier, character);
        else commit(target, character);
    }
}

}  // namespace hostui

#include "ed/inputsource.h"

#include "rx/pathtext.h"

namespace hosted {

std::optional<InputLine> scriptLine(std::string raw, int number) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.starts_with(";")) return std::nullopt;
    // Bytes that are not UTF-8 pass through as the escapes of a file name's bytes, so that
    // "@open" and "@save" take any name; elsewhere they show as U+FFFD.
    return InputLine{hostrx::nameText(raw), number};
}

std::optional<InputLine> ScriptInput::next(Request) {
    std::string line;
    while (std::getline(m_in, line))
        if (auto taken = scriptLine(std::move(line), ++m_number)) return taken;
    return std::nullopt;
}

}  // namespace hosted

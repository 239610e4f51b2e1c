#include "ed/inputsource.h"

#include "rx/pathtext.h"

namespace hosted {

std::optional<InputLine> ScriptInput::next(Request) {
    std::string line;
    while (std::getline(m_in, line)) {
        ++m_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(";")) continue;
        // Bytes that are not UTF-8 pass through as the escapes of a file name's bytes,
        // so that "@open" and "@save" take any name; elsewhere they show as U+FFFD.
        return InputLine{hostrx::nameText(line), m_number};
    }
    return std::nullopt;
}

}  // namespace hosted

#include "ed/inputsource.h"

#include "rx/utf8.h"

namespace hosted {

std::optional<InputLine> scriptLine(std::string raw, int number) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.starts_with(";")) return std::nullopt;
    return InputLine{hostrx::utf8ToWide(hostrx::repairUtf8(raw)), number};
}

std::optional<InputLine> ScriptInput::next(Request) {
    std::string line;
    while (std::getline(m_in, line))
        if (auto taken = scriptLine(std::move(line), ++m_number)) return taken;
    return std::nullopt;
}

}  // namespace hosted

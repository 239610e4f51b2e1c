/*
 * Keeps the registered commands as owned AcEdCommand objects in a vector, in registration order.
 * addCommand refuses any name already used as a global or local name, so the lookups can return
 * the first match they find. All name comparisons ignore case through equalsNoCase. lookupCmd
 * resolves a typed name as local, then global, then global after a leading underscore. Removal
 * destroys the command, so pointers from addCommand or the lookups dangle once removeCmd or
 * removeGroup drops it.
 */
#include "rx/commandstack.h"

#include "rx/textcase.h"

#include <algorithm>

ACRX_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject, "")

namespace {

using hostrx::equalsNoCase;

// A null name and an empty name are both invalid.
bool validName(const ACHAR* name) { return name && *name; }

}  // namespace

Acad::ErrorStatus AcEdCommandStack::addCommand(const ACHAR* groupName, const ACHAR* globalName,
                                               const ACHAR* localName, Adesk::Int32 flags,
                                               AcRxFunctionPtr function, AcEdUIContext* /*uiContext*/,
                                               int functionCode, void* resourceHandle, AcEdCommand** commandOut) {
    if (!validName(groupName) || !validName(globalName) || !validName(localName) || !function)
        return Acad::eInvalidInput;
    // Each new name is checked against both kinds of name of every command in any group.
    // Registering global "LINE" fails if some command already has local "line".
    for (const ACHAR* name : {globalName, localName})
        if (lookupGlobalCmd(name) || lookupLocalCmd(name)) return Acad::eDuplicateKey;
    // unique_ptr keeps each command at a fixed address while the vector grows, so *commandOut
    // stays valid until the command is removed.
    m_commands.push_back(std::make_unique<AcEdCommand>(groupName, globalName, localName, flags, function,
                                                       resourceHandle, functionCode));
    if (commandOut) *commandOut = m_commands.back().get();
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const ACHAR* groupName, const ACHAR* globalName) {
    if (!groupName || !globalName) return Acad::eInvalidInput;
    // Both the group and the global name must match. The same global name under another group
    // gives eKeyNotFound.
    const auto found = std::find_if(m_commands.begin(), m_commands.end(), [&](const auto& c) {
        return equalsNoCase(c->groupName(), groupName) && equalsNoCase(c->globalName(), globalName);
    });
    if (found == m_commands.end()) return Acad::eKeyNotFound;
    m_commands.erase(found);
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const ACHAR* groupName) {
    if (!groupName) return Acad::eInvalidInput;
    // erase_if returns how many commands were removed; zero means the group had none, which gives
    // eKeyNotFound.
    const auto removed = std::erase_if(m_commands, [&](const auto& c) { return equalsNoCase(c->groupName(), groupName); });
    return removed ? Acad::eOk : Acad::eKeyNotFound;
}

const AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const ACHAR* globalName) const {
    if (!globalName) return nullptr;
    for (const auto& c : m_commands)
        if (equalsNoCase(c->globalName(), globalName)) return c.get();
    return nullptr;
}

const AcEdCommand* AcEdCommandStack::lookupLocalCmd(const ACHAR* localName) const {
    if (!localName) return nullptr;
    for (const auto& c : m_commands)
        if (equalsNoCase(c->localName(), localName)) return c.get();
    return nullptr;
}

const AcEdCommand* AcEdCommandStack::lookupCmd(const ACHAR* typedName) const {
    if (!validName(typedName)) return nullptr;
    if (const AcEdCommand* local = lookupLocalCmd(typedName)) return local;
    if (const AcEdCommand* global = lookupGlobalCmd(typedName)) return global;
    // The underscore asks for the global name; a global name may or may not carry it.
    return typedName[0] == L'_' ? lookupGlobalCmd(typedName + 1) : nullptr;
}

std::vector<const AcEdCommand*> AcEdCommandStack::commandsOfGroup(const ACHAR* groupName) const {
    std::vector<const AcEdCommand*> out;
    for (const auto& c : m_commands)
        if (groupName && equalsNoCase(c->groupName(), groupName)) out.push_back(c.get());
    return out;
}

std::vector<std::wstring> AcEdCommandStack::localNamesStartingWith(std::wstring_view prefix) const {
    std::vector<std::wstring> names;
    for (const auto& c : m_commands) {
        const std::wstring_view name = c->localName();
        // An empty prefix matches every local name.
        if (name.size() >= prefix.size() && equalsNoCase(name.substr(0, prefix.size()), prefix))
            names.emplace_back(name);
    }
    // Sorted on uppercased copies, so "Box" and "arc" come out as arc, Box, whatever their case.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return hostrx::upperCased(a) < hostrx::upperCased(b);
    });
    return names;
}

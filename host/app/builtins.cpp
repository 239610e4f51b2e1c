/*
 * Registers the host's own commands under the HOST group and implements them as argument-free
 * functions, so each reads the working database or the module loader from state at file level.
 * registerBuiltinCommands must run first, since it stores the loader the module commands use.
 */
#include "app/builtins.h"

#include "ap/docmanager.h"
#include "app/mainwindow.h"
#include "app/recovery.h"
#include "app/undocommands.h"
#include "db/field.h"
#include "db/layertable.h"
#include "ed/commandline.h"
#include "ed/prompts.h"
#include "ed/userio.h"
#include "rx/commandstack.h"
#include "rx/dictionary.h"
#include "rx/moduleloader.h"
#include "ui/render/drawingview.h"

namespace hostapp {

namespace {

// Set on registration and cleared on removal; while it is null both module commands answer with a
// failure message.
hostrx::ModuleLoader* g_loader = nullptr;
constexpr const ACHAR* kGroup = L"HOST";

AcEdCommandStack* stack() { return AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK)); }

std::wstring currentLayerName(AcDbDatabase& db) {
    AcDbLayerTableRecord* layer = nullptr;
    // An unopenable current layer yields an empty name, and the prompt then offers "<>" as its
    // default.
    if (acdbOpenObject(layer, db.clayer(), AcDb::kForRead) != Acad::eOk) return L"";
    std::wstring name = layer->name();
    layer->close();
    return name;
}

AcDbObjectId layerNamed(AcDbDatabase& db, const ACHAR* name) {
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, db.layerTableId(), AcDb::kForRead) != Acad::eOk) return {};
    AcDbObjectId id;
    // A name the table lacks leaves id null, which the caller reports as not found.
    table->getAt(name, id);
    table->close();
    return id;
}

void setCurrentLayer() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    const std::wstring prompt = L"\nEnter new value for CLAYER <" + currentLayerName(*db) + L">: ";
    ACHAR name[133] = {};
    // A nonzero first argument lets the answer hold spaces; Enter alone keeps the current layer.
    if (acedGetString(1, prompt.c_str(), name) != RTNORM || !*name) return;
    const AcDbObjectId id = layerNamed(*db, name);
    if (id.isNull() || db->setClayer(id) != Acad::eOk) acutPrintf(L"\nLayer \"%s\" not found.", name);
}

// Fields follow the custom properties; the display's regeneration draws them anew.
void regen() {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    acutPrintf(L"\nRegenerating model.");
    // The view's own regeneration evaluates the fields; without a window they are still due.
    if (MainWindow* window = mainWindow(); window && window->view()->database() == db) window->view()->regen();
    else hostdb::evaluateFields(*db);
    acedUpdateDisplay();
}

void unloadModule() {
    std::wstring message;
    if (!g_loader || !g_loader->unload(message)) acutPrintf(L"\nCannot unload: %s.", message.c_str());
    else acutPrintf(L"\nModule unloaded.");
}

// The module unloaded before comes back from where it was loaded.
void loadModule() {
    std::wstring message;
    // An empty message afterwards means success: a good load clears what the loader wrote, and a
    // failed one without a reason of its own gets a generic one.
    if (!g_loader || g_loader->lastPath().empty()) message = L"no module was loaded before";
    else if (g_loader->load(g_loader->lastPath(), message)) message.clear();
    else if (message.empty()) message = L"the module would not load";
    if (message.empty()) acutPrintf(L"\nModule loaded.");
    else acutPrintf(L"\nCannot load: %s.", message.c_str());
}

}  // namespace

void registerBuiltinCommands(hostrx::ModuleLoader& loader) {
    g_loader = &loader;
    // CLAYER is transparent, so it can be entered while another command waits; the rest are modal.
    stack()->addCommand(kGroup, L"CLAYER", L"CLAYER", ACRX_CMD_TRANSPARENT, &setCurrentLayer);
    stack()->addCommand(kGroup, L"REGEN", L"REGEN", ACRX_CMD_MODAL, &regen);
    stack()->addCommand(kGroup, L"UNLOADMODULE", L"UNLOADMODULE", ACRX_CMD_MODAL, &unloadModule);
    stack()->addCommand(kGroup, L"LOADMODULE", L"LOADMODULE", ACRX_CMD_MODAL, &loadModule);
    stack()->addCommand(kGroup, L"AUTOSAVE", L"AUTOSAVE", ACRX_CMD_MODAL | ACRX_CMD_NOUNDOMARKER, &autosaveCommand);
    stack()->addCommand(kGroup, L"RECOVER", L"RECOVER", ACRX_CMD_MODAL | ACRX_CMD_NOUNDOMARKER, &recoverCommand);
    registerEditCommands();
}

void removeBuiltinCommands() {
    // One call drops each command of the group; the loader pointer is cleared after.
    stack()->removeGroup(kGroup);
    g_loader = nullptr;
}

}  // namespace hostapp

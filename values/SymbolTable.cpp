/*
 * Holds the one global symbol table and fills it. Each registration writes both maps and clear
 * empties both, so a registered id and its name are found from either side.
 */
#include "values/SymbolTable.h"

#include "values/BuiltinSymbols.h"

SymbolTable symbolTable;

bool SymbolTable::registerSymbol(int32_t id, const char* name) {
    if (id == 0 || namesById_.contains(id)) return false;
    String key(name);
    // The name is looked up in the case-insensitive map, so a name that differs from a registered
    // one only in letter case is refused.
    if (idsByName_.contains(key)) return false;
    namesById_.emplace(id, key);
    idsByName_.emplace(std::move(key), id);
    return true;
}

int32_t SymbolTable::symbolId(const String& name) const {
    if (!canBeName(name)) return 0;
    const auto found = idsByName_.find(name);
    return found == idsByName_.end() ? 0 : found->second;
}

bool SymbolTable::canBeName(const String& text) {
    return text.view().find('\0') == std::string_view::npos;
}

String SymbolTable::symbolName(int32_t id) const {
    const auto found = namesById_.find(id);
    return found == namesById_.end() ? String() : found->second;
}

void SymbolTable::registerBuiltins() {
    // Built-ins take consecutive ids from kFirstBuiltinSymbol in list order; a refused
    // registration still uses up its id.
    int32_t id = kFirstBuiltinSymbol;
    for (std::string_view name : kBuiltinSymbolNames) {
        registerSymbol(id++, String(name).text());
    }
}

void SymbolTable::clear() {
    idsByName_.clear();
    namesById_.clear();
}

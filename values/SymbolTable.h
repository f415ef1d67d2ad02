#pragma once

#include <cstdint>
#include <map>

#include "values/String.h"

// Maps symbol ids to names and names to ids. Names are matched without
// regard to letter case; an id or a name is registered once, and entries are
// never removed except all at once when the movie goes.
class SymbolTable {
  public:
    SymbolTable() = default;
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;
    virtual ~SymbolTable() = default;

    // False, with nothing changed, when the id or the name is already there,
    // or the id is 0 (the answer for a name not registered).
    bool registerSymbol(int32_t id, const char* name);
    // 0 when the name is not registered, or the text cannot be a name.
    int32_t symbolId(const String& name) const;
    // Names are NUL-terminated texts: a text holding a zero byte is none,
    // since its name would end at that byte and be another name's.
    static bool canBeName(const String& text);
    // An empty String when the id is not registered.
    String symbolName(int32_t id) const;
    // Registers the built-in vocabulary at its fixed ids.
    void registerBuiltins();
    void clear();
    std::size_t size() const { return namesById_.size(); }

  private:
    struct IgnoringCase {
        bool operator()(const String& a, const String& b) const {
            return compareTextIgnoringCase(a.text(), b.text()) < 0;
        }
    };

    std::map<int32_t, String> namesById_;
    std::map<String, int32_t, IgnoringCase> idsByName_;
};

extern SymbolTable symbolTable;

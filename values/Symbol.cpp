/*
 * Implements the printing, sharing and ordering of Symbol. The name is copied once from the global
 * symbolTable into a buffer the Symbol owns, and the destructor frees that buffer.
 */
#include "values/Symbol.h"

#include <cstring>

#include "values/String.h"
#include "values/SymbolTable.h"

Symbol::~Symbol() {
    delete[] nameCache_;
}

const char* Symbol::name() {
    if (!nameCache_) {
        const String text = symbolTable.symbolName(id);
        // Length plus one bytes are copied, so the cached name keeps the String's trailing NUL.
        nameCache_ = new char[text.length() + 1];
        std::memcpy(nameCache_, text.text(), text.length() + 1);
    }
    return nameCache_;
}

String Symbol::toString() {
    return String::prependCString("#", String(name()));
}

ValueObject* Symbol::duplicate() {
    retain();
    return this;
}

int32_t Symbol::compare(const Value& other, bool) {
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() != sym("symbol")) return kNotComparable;
    Symbol* that = other.as<Symbol>();
    if (that->id == id) return kCompareEqual;
    // Different ids are ordered by their names without regard to case, and both names are fetched
    // and cached on the way.
    const int order = compareTextIgnoringCase(name(), that->name());
    return order < 0 ? kCompareLess : order > 0 ? kCompareGreater : kCompareEqual;
}

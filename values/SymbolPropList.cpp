#include "values/SymbolPropList.h"

#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "values/PropListSupport.h"
#include "values/String.h"
#include "values/Symbol.h"

namespace {

// The values of the entries in key order, for the helpers shared with
// PropList (a plain iterator: std::views::values does not build with every
// compiler the project uses).
struct ValuesOf {
    const std::map<int32_t, Value>& entries;

    struct iterator {
        std::map<int32_t, Value>::const_iterator at;
        const Value& operator*() const { return at->second; }
        iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const iterator& other) const { return at != other.at; }
    };
    iterator begin() const { return {entries.begin()}; }
    iterator end() const { return {entries.end()}; }
};

}  // namespace

Value SymbolPropList::lookup(int32_t id) const {
    const auto entry = entries_.find(id);
    return entry != entries_.end() ? entry->second : Value();
}

String SymbolPropList::toString() {
    if (entries_.empty()) return String("[:]");
    std::string text = "[";
    for (const auto& [id, value] : entries_) {
        if (text.size() > 1) text += ", ";
        text += Symbol(id).toString().view();
        text += ": ";
        text += value->toString().view();
    }
    text += "]";
    return String(std::string_view(text));
}

ValueObject* SymbolPropList::duplicate() {
    SymbolPropList* copy = new SymbolPropList();
    for (const auto& [id, value] : entries_) {
        copy->entries_.emplace_hint(copy->entries_.end(), id,
                                    Value::adoptObject(value->duplicate()));
    }
    return copy;
}

int32_t SymbolPropList::compare(const Value& other, bool) {
    return comparePropertyValues(this, size(), ValuesOf{entries_}, other);
}

Value& SymbolPropList::arithmetic(Value& result, int32_t, const Value&) {
    result.makeVoid();
    return result;
}

Value& SymbolPropList::getProp(Value& result, int32_t id) {
    if (id == sym("count")) {
        result = Value::fromInteger(size());
    } else if (id == sym("ilk")) {
        result = Value::fromSymbol(sym("propList"));
    } else {
        result = lookup(id);
    }
    return result;
}

bool SymbolPropList::setProp(int32_t id, const Value& value) {
    entries_.insert_or_assign(id, value);
    return true;
}

Value& SymbolPropList::getAt(Value& result, int32_t position) const {
    const auto entry = entryAt(position);
    result = entry != entries_.end() ? entry->second : zeroValue;
    return result;
}

std::map<int32_t, Value>::const_iterator SymbolPropList::entryAt(int32_t position) const {
    if (position < 1 || position > size()) return entries_.end();
    return std::next(entries_.begin(), position - 1);
}

Value SymbolPropList::extreme(bool smallest) const {
    return extremeValue(ValuesOf{entries_}, smallest);
}

bool SymbolPropList::callMethod(int32_t symbol, Value& result, Args args, bool) {
    // The receiver and the arguments are held for the whole call: the result
    // handle may hold either, and it is set to 1 before anything else.
    const Value self = Value::retainObject(this);
    const Value first = args.size() > 0 ? *args[0] : Value();
    const Value second = args.size() > 1 ? *args[1] : Value();
    result = oneValue;
    const auto refused = [&](int32_t expected) {
        return !checkArgCount(this, expected, args.size(), symbol);
    };
    // Keys that are not symbols change nothing, and the result keeps its 1.
    const bool keyIsSymbol = first.ilk() == sym("symbol");
    const int32_t id = keyIsSymbol ? first.as<Symbol>()->id : 0;

    switch (symbol) {
        case sym("addProp"):
            if (refused(2)) return false;
            if (keyIsSymbol) setProp(id, second);
            result = self;
            break;
        case sym("setAProp"):
            if (refused(2)) return false;
            if (keyIsSymbol) setProp(id, second);
            break;
        case sym("setProp"):
            if (refused(2)) return false;
            if (keyIsSymbol) {
                const auto entry = entries_.find(id);
                if (entry != entries_.end()) {
                    entry->second = second;
                } else {
                    result.makeVoid();
                }
            }
            break;
        case sym("count"):
            if (refused(0)) return false;
            result = Value::fromInteger(size());
            break;
        case sym("deleteAll"):
            if (refused(0)) return false;
            entries_.clear();
            break;
        case sym("deleteProp"):
            if (refused(1)) return false;
            if (keyIsSymbol) {
                const auto entry = entries_.find(id);
                if (entry != entries_.end()) {
                    // Released only once the map is whole again.
                    const Value removed = std::move(entry->second);
                    entries_.erase(entry);
                }
            }
            break;
        case sym("duplicate"):
            if (refused(0)) return false;
            result = Value::adoptObject(duplicate());
            break;
        case sym("getAProp"):
        case sym("getProp"):
            if (refused(1)) return false;
            if (keyIsSymbol) result = lookup(id);
            break;
        case sym("getAt"):
            if (refused(1)) return false;
            if (isNumberArgument(first)) {
                getAt(result, first->toInteger());
            } else if (keyIsSymbol) {
                result = lookup(id);
            }
            break;
        case sym("getPropAt"):
            if (refused(1)) return false;
            if (isNumberArgument(first)) {
                const auto entry = entryAt(first->toInteger());
                result = entry != entries_.end() ? Value::fromSymbol(entry->first) : zeroValue;
            }
            break;
        case sym("findPos"):
        case sym("findPosNear"):
            if (refused(1)) return false;
            result.makeVoid();
            break;
        case sym("deleteAt"):
        case sym("deleteOne"):
        case sym("getOne"):
        case sym("getPos"):
            if (refused(1)) return false;
            break;
        case sym("getLast"):
            if (refused(0)) return false;
            break;
        case sym("setAt"):
            if (refused(2)) return false;
            break;
        case sym("sort"):
            break;
        case sym("ilk"):
            result = Value::fromSymbol(sym("propList"));
            break;
        case sym("min"):
            if (!entries_.empty()) result = extreme(true);
            break;
        case sym("max"):
            if (!entries_.empty()) result = extreme(false);
            break;
        default:
            return false;
    }
    return true;
}

Value newSymbolPropListOf(std::span<const Value* const> keysAndValues) {
    SymbolPropList* list = new SymbolPropList();
    Value answer = Value::adoptObject(list);
    for (std::size_t i = 0; i + 1 < keysAndValues.size(); i += 2) {
        const Value& key = *keysAndValues[i];
        if (key.ilk() == sym("symbol")) list->setProp(key.as<Symbol>()->id, *keysAndValues[i + 1]);
    }
    return answer;
}

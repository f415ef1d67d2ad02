/*
 * Gives PropList and SymbolPropList one implementation of what scripts see of a propList:
 * printing, comparison, the count and ilk properties, and the method vocabulary. PropListKind
 * reaches the concrete list through kind(), a static cast, so each call lands on that list's own
 * operations, and Kind::kTraits decides at compile time which methods act. callMethod first checks
 * the method against a table of argument counts built from kVocabulary, then dispatches by switch.
 * The explicit instantiations at the end let the template bodies live in this file.
 */
#include "values/PropListKind.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "values/PropList.h"
#include "values/Symbol.h"
#include "values/SymbolPropList.h"

namespace {

// An argument that selects by position rather than by key.
bool isNumberArgument(const Value& value) {
    // Only integer and float values count, so a string of digits is read as a key.
    return value.ilk() == sym("integer") || value.ilk() == sym("float");
}

// The smallest (isLess) or largest (isGreater) value, the earlier one on a
// tie; void for no values.
template <typename Values>
Value extremeValue(const Values& values, bool smallest) {
    // started lets the first value stand whatever it is. A later value replaces it only when
    // strictly less or greater, so a tie keeps the earlier one: the min of 3, 1, 1 is the 1 at
    // position 2.
    Value best;
    bool started = false;
    for (const Value& candidate : values) {
        if (!started || (smallest ? isLess(candidate, best) : isGreater(candidate, best))) {
            best = candidate;
        }
        started = true;
    }
    return best;
}

// The property-list vocabulary: every method both kinds answer, with the
// argument count it takes; a call with another count is refused.
constexpr int32_t kAnyCount = -1;
// Both are negative, so neither can be taken for a real count; the table stores them as int8_t.
constexpr int32_t kNotAnswered = -2;

struct MethodArguments {
    int32_t method;
    int32_t count;
};

// checkArgCount checks the count before dispatch; methods marked kAnyCount take whatever arguments
// come and ignore them.
constexpr MethodArguments kVocabulary[] = {
    {sym("addProp"), 2},     {sym("count"), 0},       {sym("deleteAll"), 0},
    {sym("deleteAt"), 1},    {sym("deleteOne"), 1},   {sym("deleteProp"), 1},
    {sym("duplicate"), 0},   {sym("findPos"), 1},     {sym("findPosNear"), 1},
    {sym("getAProp"), 1},    {sym("getProp"), 1},     {sym("getAt"), 1},
    {sym("getLast"), 0},     {sym("getOne"), 1},      {sym("getPos"), 1},
    {sym("getPropAt"), 1},   {sym("ilk"), kAnyCount}, {sym("setAt"), 2},
    {sym("setProp"), 2},     {sym("setAProp"), 2},    {sym("sort"), kAnyCount},
    {sym("min"), kAnyCount}, {sym("max"), kAnyCount},
};

// The lowest and highest method ids, found at compile time, bound the table below.
constexpr int32_t kFirstMethod = std::ranges::min(kVocabulary, {}, &MethodArguments::method).method;
constexpr int32_t kLastMethod = std::ranges::max(kVocabulary, {}, &MethodArguments::method).method;

// The counts indexed by method id from kFirstMethod, for a lookup as direct
// as a switch.
constexpr auto kCountById = [] {
    // One slot per id from kFirstMethod to kLastMethod, so ids between the vocabulary's own are
    // filled with kNotAnswered.
    std::array<int8_t, kLastMethod - kFirstMethod + 1> counts{};
    counts.fill(kNotAnswered);
    for (const MethodArguments& row : kVocabulary)
        counts[static_cast<std::size_t>(row.method - kFirstMethod)] =
            static_cast<int8_t>(row.count);
    return counts;
}();

// The argument count of a method; kNotAnswered outside the vocabulary.
int32_t argumentCountOf(int32_t method) {
    // The range test comes first because the table has no slot outside the span.
    if (method < kFirstMethod || method > kLastMethod) return kNotAnswered;
    return kCountById[static_cast<std::size_t>(method - kFirstMethod)];
}

}  // namespace

template <class Kind>
String PropListKind<Kind>::toString() {
    // An empty list prints as "[:]", not "[]".
    if (kind().size() == 0) return String("[:]");
    std::string text = "[";
    kind().forEachPair([&text](const String& key, const Value& value) {
        // Once past the opening bracket the text is longer than one character, so each pair but
        // the first is preceded by ", "; two pairs give "[k1: v1, k2: v2]" in their printed forms.
        if (text.size() > 1) text += ", ";
        text += key.view();
        text += ": ";
        text += value->toString().view();
    });
    text += "]";
    return String(std::string_view(text));
}

// The pair counts first, then the values position by position with exact
// comparison; keys play no part, and the exact flag given is not used.
template <class Kind>
int32_t PropListKind<Kind>::compare(const Value& other, bool) {
    // The same object is equal without walking its elements.
    if (other.object() == this) return kCompareEqual;
    if (other.ilk() != sym("propList")) return kNotComparable;
    const Value theirs = other;
    Value countValue;
    // The other list's count is read through getProp, so either kind compares against either.
    theirs->getProp(countValue, sym("count"));
    const int32_t theirCount = countValue->toInteger();
    const int32_t ownCount = kind().size();
    // Lengths decide first: a list of 2 pairs is less than one of 3, whatever the values.
    if (theirCount != ownCount) return ownCount > theirCount ? kCompareGreater : kCompareLess;
    int32_t position = 0;
    for (const Value& own : kind().values()) {
        Value element;
        valueGetAt(theirs, element, ++position);
        // Values are matched by position with exact comparison: values 1, 2 against values 1, 3
        // answer the comparison of 2 with 3, whatever the keys.
        const int32_t code = own->compare(element, true);
        if (code != kCompareEqual) return code;
    }
    return kCompareEqual;
}

template <class Kind>
Value& PropListKind<Kind>::getProp(Value& result, int32_t id) {
    // count and ilk are tested before the keys, so a pair keyed by the count or ilk symbol cannot
    // be read as a property.
    if (id == sym("count")) {
        result = Value::fromInteger(kind().size());
    } else if (id == sym("ilk")) {
        result = Value::fromSymbol(sym("propList"));
    } else {
        result = kind().lookup(id);
    }
    return result;
}

template <class Kind>
bool PropListKind<Kind>::callMethod(int32_t symbol, Value& result, Args args, bool) {
    constexpr PropListTraits traits = Kind::kTraits;
    Kind& list = kind();
    // The receiver and the arguments are held for the whole call: the result
    // handle may hold either, and it is set to 1 before anything else.
    const Value self = Value::retainObject(this);
    const Value first = args.size() > 0 ? *args[0] : Value();
    const Value second = args.size() > 1 ? *args[1] : Value();
    result = oneValue;
    const int32_t expected = argumentCountOf(symbol);
    // A method outside the vocabulary answers false and leaves result at 1.
    if (expected == kNotAnswered) return false;
    if (expected != kAnyCount && !checkArgCount(this, expected, args.size(), symbol)) return false;
    // A kind that takes any key accepts every first argument. Otherwise only a Symbol is accepted,
    // and the store, read or delete is skipped for anything else.
    const bool keyHeld = traits.anyKey || first.ilk() == sym("symbol");

    switch (symbol) {
        // Stores.
        case sym("addProp"):
            if (keyHeld) list.addProp(first, second);
            // addProp answers the list itself, even when the key was not held and nothing was
            // added.
            result = self;
            break;
        case sym("setAProp"):
            // Answers 1 when a pair was replaced or the key not held, and the list itself when a
            // pair was added.
            if (keyHeld && !list.setAProp(first, second)) result = self;
            break;
        case sym("setProp"):
            // Never adds: an absent key answers void.
            if (keyHeld && !list.replaceProp(first, second)) result.makeVoid();
            break;
        case sym("setAt"):
            if constexpr (traits.scriptOrder) {
                // A number is a position, and one outside 1..count changes nothing but still
                // answers 1. Any other argument is a key that must already exist, else void.
                if (isNumberArgument(first)) {
                    list.setAt(first->toInteger(), second);
                } else if (!list.replaceProp(first, second)) {
                    result.makeVoid();
                }
            }
            break;
        // Reads by key and by position.
        case sym("getAProp"):
        case sym("getProp"):
            if (keyHeld) result = list.lookup(first);
            break;
        case sym("getAt"):
            // A number reads by position, 0 outside the range; any other argument reads as a key,
            // void when absent.
            if (isNumberArgument(first)) {
                list.getAt(result, first->toInteger());
            } else if (keyHeld) {
                result = list.lookup(first);
            }
            break;
        case sym("getPropAt"):
            // A kind that takes any position sends even a non-number through toInteger.
            if (traits.anyPosition || isNumberArgument(first)) {
                list.getPropAt(result, first->toInteger());
            }
            break;
        case sym("getLast"):
            if constexpr (traits.scriptOrder) {
                // Void for an empty list, else the last value in the list's order.
                result = list.size() == 0 ? Value() : list.values().back();
            }
            break;
        // Searches.
        case sym("getOne"):
        case sym("getPos"):
            // Both answer the position of the first value equal by exact comparison, 0 when none.
            if constexpr (traits.scriptOrder) result = Value::fromInteger(list.findValue(first));
            break;
        case sym("findPos"):
            // Void is set first, so an absent key, or a kind without script order, answers void.
            result.makeVoid();
            if constexpr (traits.scriptOrder) {
                const int32_t position = list.findKey(first);
                if (position) result = Value::fromInteger(position);
            }
            break;
        case sym("findPosNear"):
            result.makeVoid();
            if constexpr (traits.scriptOrder) result = Value::fromInteger(list.findPosNear(first));
            break;
        // Deletions.
        case sym("deleteProp"):
            if (keyHeld) list.deleteProp(first);
            break;
        case sym("deleteAt"):
            if constexpr (traits.scriptOrder) list.deleteAt(first->toInteger());
            break;
        case sym("deleteOne"):
            // findValue answers 0 when the value is absent, and deleteAt ignores position 0, so
            // nothing is removed.
            if constexpr (traits.scriptOrder) list.deleteAt(list.findValue(first));
            break;
        case sym("deleteAll"):
            list.deleteAll();
            break;
        // The whole list.
        case sym("count"):
            result = Value::fromInteger(list.size());
            break;
        case sym("ilk"):
            result = Value::fromSymbol(sym("propList"));
            break;
        case sym("duplicate"):
            result = Value::adoptObject(list.duplicate());
            break;
        case sym("sort"):
            // Any arguments are ignored; the whole list is sorted by key.
            if constexpr (traits.scriptOrder) list.sort();
            break;
        case sym("min"):
        case sym("max"):
            // An empty list keeps the 1; otherwise the answer is the extreme value by isLess or
            // isGreater.
            if (list.size() > 0) result = extremeValue(list.values(), symbol == sym("min"));
            break;
        default:
            return false;
    }
    return true;
}

template <class Kind>
Value newPropListKindOf(std::span<const Value* const> keysAndValues) {
    Kind* list = new Kind();
    // Adopted at once, so answer owns the list from its creation.
    Value answer = Value::adoptObject(list);
    // The test i + 1 < size stops before a lone last key, which is dropped.
    for (std::size_t i = 0; i + 1 < keysAndValues.size(); i += 2) {
        const Value& key = *keysAndValues[i];
        if (Kind::kTraits.anyKey || key.ilk() == sym("symbol")) {
            list->addProp(key, *keysAndValues[i + 1]);
        }
    }
    return answer;
}

// The template bodies are defined only here, so these instantiations give the linker every member
// each kind uses; PropList.h declares the matching extern template.
template class PropListKind<PropList>;
template class PropListKind<SymbolPropList>;
template Value newPropListKindOf<PropList>(std::span<const Value* const>);
template Value newPropListKindOf<SymbolPropList>(std::span<const Value* const>);

#pragma once

#include <cstdint>

#include "values/Value.h"

// What PropList and SymbolPropList share: both compare and order by their
// values alone, in their positional order.

// An argument that selects by position rather than by key.
inline bool isNumberArgument(const Value& value) {
    return value.ilk() == sym("integer") || value.ilk() == sym("float");
}

// The comparison of two property lists: the pair counts first, then the
// values position by position with exact comparison; keys play no part.
// `values` are self's values in positional order.
template <typename Values>
int32_t comparePropertyValues(const ValueObject* self, int32_t count, Values&& values,
                              const Value& other) {
    if (other.object() == self) return kCompareEqual;
    if (other.ilk() != sym("propList")) return kNotComparable;
    const Value theirs = other;
    Value countValue;
    theirs->getProp(countValue, sym("count"));
    const int32_t theirCount = countValue->toInteger();
    if (theirCount != count) return count > theirCount ? kCompareGreater : kCompareLess;
    int32_t position = 0;
    for (const Value& own : values) {
        Value element;
        valueGetAt(theirs, element, ++position);
        const int32_t code = own->compare(element, true);
        if (code != kCompareEqual) return code;
    }
    return kCompareEqual;
}

// The smallest (isLess) or largest (isGreater) value, the earlier one on a
// tie; void for no values.
template <typename Values>
Value extremeValue(Values&& values, bool smallest) {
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

/*
 * Implements the storage and script behaviour shared by List and IntList, and instantiates it for
 * both at the end. Each operation is written once against a vector of elements and reaches what
 * differs between a Value slot and an int32 slot through the ListElements traits, so an IntList
 * wraps its integers as Values whenever it compares, combines, prints or answers them. The sorted_
 * flag is set only by sort and decides whether add inserts in order and whether findPosNear scans
 * by ordering; append, addAt and a called setAt clear it. Positions seen by scripts are 1-based
 * throughout, and find maps them to vector slots.
 */
#include "values/ListKind.h"

#include <algorithm>
#include <string>
#include <utility>

#include "values/IntList.h"
#include "values/List.h"
#include "values/Numbers.h"
#include "values/Symbol.h"

namespace {

// What differs between a slot holding a Value and one holding an int32.
template <class Element>
struct ListElements;

// Slots hold counted Values: storing shares the object, padding is zeroValue and a position
// outside the list answers void.
template <>
struct ListElements<Value> {
    static Value asValue(const Value& element) { return element; }
    static Value fromArgument(const Value& value) { return value; }
    static Value padding() { return zeroValue; }
    // The answer for a position outside the list.
    static Value missing() { return Value(); }
    // The ordering of sort, ordered insertion and min.
    static bool less(const Value& a, const Value& b) { return isLess(a, b); }
    static bool greater(const Value& a, const Value& b) { return isGreater(a, b); }
    // findPosNear of a sorted list: the first element the value does not exceed.
    static Value nearKey(const Value& value) { return value; }
    static bool notAfter(const Value& key, const Value& element) {
        return isLessOrEqual(key, element);
    }
    static int32_t compare(const Value& element, const Value& other, bool exact) {
        return element->compare(other, exact);
    }
    // A deep copy: each element's object is duplicated through its own duplicate and the new one
    // is adopted by the slot.
    static Value duplicate(const Value& element) {
        return Value::adoptObject(element->duplicate());
    }
    static Value combine(const Value& element, int32_t op, const Value& operand) {
        Value answer;
        element->arithmetic(answer, op, operand);
        return answer;
    }
    static String print(const Value& element) { return element->toString(); }
};

// Integers are compared and combined as IntegerObjects would be, so that an
// IntList answers exactly as a List of the same integers.
template <>
struct ListElements<int32_t> {
    // Plain integers in the slots; every Value stored in an IntList is reduced with toInteger on
    // the way in.
    static Value asValue(int32_t element) { return Value::fromInteger(element); }
    static int32_t fromArgument(const Value& value) { return value->toInteger(); }
    static int32_t padding() { return 0; }
    // Unlike a List, a missing position answers integer 0.
    static Value missing() { return Value::fromInteger(0); }
    static bool less(int32_t a, int32_t b) { return a < b; }
    static bool greater(int32_t a, int32_t b) { return a > b; }
    static int32_t nearKey(const Value& value) { return value->toInteger(); }
    static bool notAfter(int32_t key, int32_t element) { return key <= element; }
    static int32_t compare(int32_t element, const Value& other, bool exact) {
        return asValue(element)->compare(other, exact);
    }
    static int32_t duplicate(int32_t element) { return element; }
    // The combination is made as integer Values and its result is narrowed back with toInteger,
    // whatever ilk it had.
    static int32_t combine(int32_t element, int32_t op, const Value& operand) {
        Value answer;
        asValue(element)->arithmetic(answer, op, operand);
        return answer->toInteger();
    }
    // Printed through a temporary IntegerObject so the text matches a List holding the same
    // integer.
    static String print(int32_t element) { return IntegerObject(element).toString(); }
};

// A bottom-up merge sort. Each step only moves the smaller index forward
// within its run, so whatever the ordering test answers (script comparisons
// are not strict weak orders), no index leaves the array.
template <class Element, class Less>
void mergeSort(std::vector<Element>& items, Less less) {
    // Example with five elements: widths 1, 2 and 4 merge runs of one into pairs, pairs into
    // fours, then slots 0..3 with slot 4.
    const std::size_t n = items.size();
    if (n < 2) return;
    // Scratch buffer swapped with items after each width; every pass writes all n of its slots, so
    // the moved-from leftovers are always overwritten.
    std::vector<Element> merged(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            // The last pair of runs may be short or lack a right run; middle and high are clamped
            // to n, and the merge then only copies.
            const std::size_t middle = std::min(low + width, n);
            const std::size_t high = std::min(low + 2 * width, n);
            std::size_t left = low;
            std::size_t right = middle;
            std::size_t out = low;
            while (left < middle && right < high) {
                // Take from the right run only when strictly less: equal
                // elements keep their order.
                merged[out++] = less(items[right], items[left]) ? std::move(items[right++])
                                                                : std::move(items[left++]);
            }
            while (left < middle)
                merged[out++] = std::move(items[left++]);
            while (right < high)
                merged[out++] = std::move(items[right++]);
        }
        items.swap(merged);
    }
}

// Values of these ilks are read here through count and valueGetAt, so compare and arithmetic pair
// them by position.
bool isListLike(int32_t ilk) {
    return ilk == sym("point") || ilk == sym("list") || ilk == sym("rect") || ilk == sym("intList");
}

}  // namespace

template <class Kind, class Element>
void ListKind<Kind, Element>::append(const Element& element) {
    // Appending can break the order, so sorted_ is dropped rather than checked.
    sorted_ = false;
    elements_.push_back(element);
}

template <class Kind, class Element>
void ListKind<Kind, Element>::deleteAt(int32_t position) {
    // find rejects positions outside 1..count, so deleteAt(0) after a failed findPos does nothing.
    if (!find(position)) return;
    const auto at = elements_.begin() + (position - 1);
    // Released only once the array is whole again.
    [[maybe_unused]] const Element removed = std::move(*at);
    elements_.erase(at);
}

template <class Kind, class Element>
void ListKind<Kind, Element>::sort() {
    // Stable, so elements equal under less keep their relative order; sorted_ then lets add and
    // findPosNear rely on the order.
    mergeSort(elements_, ListElements<Element>::less);
    sorted_ = true;
}

template <class Kind, class Element>
const Element* ListKind<Kind, Element>::find(int32_t position) const {
    // 1-based: position 1 is slot 0; null for 0, negatives and anything past count.
    if (position < 1 || position > size()) return nullptr;
    return &elements_[static_cast<std::size_t>(position - 1)];
}

template <class Kind, class Element>
void ListKind<Kind, Element>::storeAt(int32_t position, const Element& element) {
    // Positions below 1 are ignored outright, neither padding nor storing.
    if (position < 1) return;
    // The element may be one of this list's own; growing would move it.
    const Element held = element;
    if (position <= size()) {
        elements_[static_cast<std::size_t>(position - 1)] = held;
        return;
    }
    // Positions beyond kMaxPaddedPosition are dropped instead of growing the vector that far.
    if (position > kMaxPaddedPosition) return;
    // Example: a list of 2 stored at 5 grows to 4 with two padding elements (zeroValue, or 0 for
    // an IntList), then the held element becomes position 5.
    elements_.resize(static_cast<std::size_t>(position - 1), ListElements<Element>::padding());
    elements_.push_back(held);
}

template <class Kind, class Element>
void ListKind<Kind, Element>::insertOrdered(const Element& element) {
    // Copied first since the argument may be an element of this list and insert can reallocate.
    const Element held = element;
    std::size_t at = elements_.size();
    // Unsorted lists just append and stay unsorted; sorted ones insert before the first strictly
    // greater element, after any equal ones: [1, 3, 3, 5] add 3 lands at position 4.
    if (sorted_) {
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (ListElements<Element>::less(held, elements_[i])) {
                at = i;
                break;
            }
        }
    }
    elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(at), held);
}

template <class Kind, class Element>
void ListKind<Kind, Element>::insertAt(int32_t position, const Element& element) {
    // Cleared before the range check, so even a rejected position below 1 marks the list unsorted.
    sorted_ = false;
    if (position < 1) return;
    // Past the end pads as storeAt does; at count+1 no padding is added and the element is
    // appended.
    if (position > size()) {
        storeAt(position, element);
        return;
    }
    const Element held = element;
    elements_.insert(elements_.begin() + (position - 1), held);
}

template <class Kind, class Element>
int32_t ListKind<Kind, Element>::findPos(const Value& value) {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // Exact comparison; the answer is 1-based, or 0 when no element matches.
        if (ListElements<Element>::compare(elements_[i], value, true) == kCompareEqual) {
            return static_cast<int32_t>(i + 1);
        }
    }
    return 0;
}

template <class Kind, class Element>
int32_t ListKind<Kind, Element>::findPosNear(const Value& value) {
    // An unsorted list falls back to the exact position, or 0.
    if (!sorted_) return findPos(value);
    const Element key = ListElements<Element>::nearKey(value);
    // Linear scan for the first element the key does not exceed: sorted [2, 4, 6] near 5 answers
    // 3, near 7 answers 4, one past the end.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (ListElements<Element>::notAfter(key, elements_[i])) return static_cast<int32_t>(i + 1);
    }
    return size() + 1;
}

template <class Kind, class Element>
Value ListKind<Kind, Element>::extreme(bool smallest) {
    // An empty list answers zeroValue rather than void, for min and max alike.
    if (elements_.empty()) return zeroValue;
    Element best = elements_.front();
    for (std::size_t i = 1; i < elements_.size(); ++i) {
        const Element& candidate = elements_[i];
        // Strict tests keep the first of several equal extremes.
        if (smallest ? ListElements<Element>::less(candidate, best)
                     : ListElements<Element>::greater(candidate, best)) {
            best = candidate;
        }
    }
    return ListElements<Element>::asValue(best);
}

template <class Kind, class Element>
String ListKind<Kind, Element>::toString() {
    // Elements are joined with a comma and space inside brackets, so an empty list prints [].
    std::string text = "[";
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i > 0) text += ", ";
        text += ListElements<Element>::print(elements_[i]).view();
    }
    text += "]";
    return String(std::string_view(text));
}

template <class Kind, class Element>
ValueObject* ListKind<Kind, Element>::duplicate() {
    // A fresh list of the same kind; an IntList copies its integers, a List duplicates each
    // element's object, and the sorted flag carries over.
    Kind* copy = new Kind();
    ListKind& target = *copy;
    target.elements_.reserve(elements_.size());
    for (const Element& element : elements_) {
        target.elements_.push_back(ListElements<Element>::duplicate(element));
    }
    target.sorted_ = sorted_;
    return copy;
}

template <class Kind, class Element>
int32_t ListKind<Kind, Element>::compare(const Value& other, bool) {
    // Identity first: a list equals itself without asking its elements.
    if (other.object() == this) return kCompareEqual;
    if (!isListLike(other.ilk())) return kNotComparable;
    // Held so the other list stays alive while its elements are read.
    const Value theirs = other;
    Value countValue;
    theirs->getProp(countValue, sym("count"));
    const int32_t theirCount = countValue->toInteger();
    // Lengths decide before contents: [1, 2] against [1, 2, 3] is less, whatever the elements.
    if (theirCount != size()) return size() > theirCount ? kCompareGreater : kCompareLess;
    for (int32_t i = 1; i <= size(); ++i) {
        Value element;
        valueGetAt(theirs, element, i);
        // Elements compare non-exactly whatever exact was passed; the first unequal pair decides.
        const int32_t code = ListElements<Element>::compare(
            elements_[static_cast<std::size_t>(i - 1)], element, false);
        if (code != kCompareEqual) return code;
    }
    return kCompareEqual;
}

template <class Kind, class Element>
Value& ListKind<Kind, Element>::arithmetic(Value& result, int32_t op, const Value& other) {
    // Held because result may be the handle that owns the operand or this list.
    const Value operand = other;
    Kind* combined = new Kind();
    Value answer = Value::adoptObject(combined);
    ListKind& target = *combined;
    const int32_t operandIlk = operand.ilk();
    // Pairs run only to the shorter length: [1, 2, 3] + [10, 20] pairs three with two and yields
    // two elements. A property list operand is not paired by position; its count only bounds how
    // many elements are combined.
    if (isListLike(operandIlk) || operandIlk == sym("propList")) {
        const int32_t pairs = std::min(size(), operand->count());
        target.elements_.reserve(static_cast<std::size_t>(std::max(pairs, 0)));
        for (int32_t i = 1; i <= pairs; ++i) {
            const Element& own = elements_[static_cast<std::size_t>(i - 1)];
            if (operandIlk == sym("propList")) {
                // A property list is combined whole with each element.
                target.elements_.push_back(ListElements<Element>::combine(own, op, operand));
            } else {
                Value theirs;
                valueGetAt(operand, theirs, i);
                target.elements_.push_back(ListElements<Element>::combine(own, op, theirs));
            }
        }
    } else {
        // Any other operand is combined with each element in turn, giving a list of the same
        // length.
        target.elements_.reserve(elements_.size());
        for (const Element& own : elements_) {
            target.elements_.push_back(ListElements<Element>::combine(own, op, operand));
        }
    }
    // Assigned last, once the new list is complete, since result may have held this list or the
    // operand.
    result = std::move(answer);
    return result;
}

template <class Kind, class Element>
Value& ListKind<Kind, Element>::getProp(Value& result, int32_t id) {
    // Only count and ilk are answered; ilk is #list for an IntList too.
    if (id == sym("count")) {
        result = Value::fromInteger(size());
    } else if (id == sym("ilk")) {
        result = Value::fromSymbol(sym("list"));
    } else {
        result.makeVoid();
    }
    return result;
}

template <class Kind, class Element>
bool ListKind<Kind, Element>::callMethod(int32_t symbol, Value& result, Args args, bool) {
    using Elements = ListElements<Element>;
    // The receiver and the arguments are held for the whole call: the result
    // handle may be the one that holds either, and assigning it must not end
    // them while they are still in use.
    const Value self = Value::retainObject(this);
    const Value first = args.size() > 0 ? *args[0] : Value();
    const Value second = args.size() > 1 ? *args[1] : Value();
    // True when checkArgCount rejects the argument count; the method then returns false with
    // result untouched.
    const auto refused = [&](int32_t expected) {
        return !checkArgCount(this, expected, args.size(), symbol);
    };

    // Defaults to zeroValue, so append, deleteAll, deleteAt, deleteOne and sort answer 0.
    Value answer = zeroValue;
    switch (symbol) {
        case sym("add"):
            if (refused(1)) return false;
            insertOrdered(Elements::fromArgument(first));
            answer = self;
            break;
        case sym("addAt"):
            if (refused(2)) return false;
            // Cleared even when the position is not an integer; then nothing is inserted and the
            // answer stays 0.
            sorted_ = false;
            if (first->isInteger()) {
                insertAt(first->toInteger(), Elements::fromArgument(second));
                answer.makeVoid();
            }
            break;
        case sym("append"):
            if (refused(1)) return false;
            append(Elements::fromArgument(first));
            break;
        case sym("count"):
            if (refused(0)) return false;
            answer = Value::fromInteger(size());
            break;
        case sym("deleteAll"):
            if (refused(0)) return false;
            deleteAll();
            break;
        case sym("deleteAt"):
        case sym("deleteProp"):
            if (refused(1)) return false;
            // deleteProp takes a position here, as deleteAt does.
            deleteAt(first->toInteger());
            break;
        case sym("deleteOne"):
            if (refused(1)) return false;
            // A value not in the list gives findPos 0, which deleteAt ignores.
            deleteAt(findPos(first));
            break;
        case sym("duplicate"):
            if (refused(0)) return false;
            answer = Value::adoptObject(duplicate());
            break;
        case sym("findPos"):
        // getOne and getPos answer the exact position, as findPos does.
        case sym("getOne"):
        case sym("getPos"):
            if (refused(1)) return false;
            answer = Value::fromInteger(findPos(first));
            break;
        case sym("findPosNear"):
            if (refused(1)) return false;
            answer = Value::fromInteger(findPosNear(first));
            break;
        case sym("getAProp"):
        case sym("getAt"): {
            if (refused(1)) return false;
            // The position is read with toInteger; outside the list a List answers void and an
            // IntList answers 0.
            const Element* element = find(first->toInteger());
            answer = element ? Elements::asValue(*element) : Elements::missing();
            break;
        }
        // getLast, ilk, min and max skip the argument count check.
        case sym("getLast"):
            answer = elements_.empty() ? Elements::missing() : Elements::asValue(elements_.back());
            break;
        case sym("ilk"):
            answer = Value::fromSymbol(sym("list"));
            break;
        case sym("setAt"):
            if (refused(2)) return false;
            // A setAt call clears sorted_ before storing.
            sorted_ = false;
            storeAt(first->toInteger(), Elements::fromArgument(second));
            answer.makeVoid();
            break;
        case sym("sort"):
            if (refused(0)) return false;
            sort();
            break;
        case sym("min"):
            answer = extreme(true);
            break;
        case sym("max"):
            answer = extreme(false);
            break;
        default:
            // Unknown methods set result to zeroValue and report false.
            result = zeroValue;
            return false;
    }
    result = std::move(answer);
    return true;
}

// Both kinds are instantiated here to match the extern template declarations in List.h and
// IntList.h.
template class ListKind<List, Value>;
template class ListKind<IntList, int32_t>;

#include "engine/CastRegistry.h"

#include <set>
#include <utility>

#include "engine/EmptyMember.h"
#include "engine/Member.h"
#include "engine/SpriteRef.h"
#include "platform/MemoryStatus.h"

namespace {

bool isNumber(const Value& value) {
    return value.ilk() == sym("integer") || value.ilk() == sym("float");
}

Value emptyMember(int32_t memberNum, int32_t castLibNum) {
    return Value::adoptObject(new EmptyMember(memberNum, castLibNum, String()));
}

// What a lookup of a name that is not indexed answers.
Value noSuchMember() {
    return emptyMember(-1, 1);
}

}  // namespace

CastRegistry::~CastRegistry() {
    clear();
}

bool CastRegistry::addMember(Member* member) {
    if (member == nullptr) return false;
    const auto [entry, added] = members.try_emplace(member->key());
    if (!added) return false;
    entry->second = Value::adoptObject(member);
    memberNames.try_emplace(member->name, Value::retainObject(member));
    return true;
}

void CastRegistry::freeMemberNumber(int32_t& memberNum, int32_t& castLibNum) const {
    // Keys are scanned in 64 bits so that a full castLib at the top of the
    // range cannot wrap the scan around.
    int64_t key = castLibNum == 0 ? 1 : memberKey(1, castLibNum);
    for (auto entry = members.lower_bound(static_cast<int32_t>(key));
         entry != members.end() && entry->first == key; ++entry) {
        ++key;
    }
    if (key > INT32_MAX) key = INT32_MAX;
    memberNum = static_cast<int32_t>(key & 0xFFFF);
    castLibNum = static_cast<int32_t>(key / 65536 + 1);
}

Member* CastRegistry::memberByNumber(int32_t memberNum, int32_t castLibNum) const {
    const auto entry = members.find(memberKey(memberNum, castLibNum));
    if (entry == members.end() || entry->second.ilk() != sym("member")) return nullptr;
    return entry->second.as<Member>();
}

Member* CastRegistry::memberByValue(const Value& value) const {
    if (isNumber(value)) return memberByNumber(value->toInteger(), 1);
    if (value.ilk() == sym("string")) {
        const auto entry = memberNames.find(*value.as<String>());
        if (entry == memberNames.end() || entry->second.ilk() != sym("member")) return nullptr;
        return entry->second.as<Member>();
    }
    if (value.ilk() == sym("member")) return value.as<Member>();
    return nullptr;
}

Value CastRegistry::memberAt(int32_t memberNum, int32_t castLibNum) const {
    if (Member* found = memberByNumber(memberNum, castLibNum)) return Value::retainObject(found);
    return emptyMember(memberNum, castLibNum);
}

Value CastRegistry::memberNamed(const String& name) const {
    const auto entry = memberNames.find(name);
    if (entry == memberNames.end()) return noSuchMember();
    if (entry->second.ilk() != sym("member")) return Value();
    return entry->second;
}

Value CastRegistry::member(const Value& value) const {
    if (isNumber(value)) return memberAt(value->toInteger(), 1);
    if (value.ilk() == sym("string")) return memberNamed(*value.as<String>());
    // A sprite reference names a member by its channel number, not the
    // member the sprite shows.
    if (value.ilk() == sym("sprite")) return memberAt(value.as<SpriteRef>()->channel, 1);
    if (value.ilk() == sym("member")) return value;
    return noSuchMember();
}

Value CastRegistry::memberInCastLib(const Value& value, const Value& castLib) const {
    if (isNumber(castLib)) {
        if (isNumber(value)) return memberAt(value->toInteger(), castLib->toInteger());
        if (value.ilk() != sym("string")) return Value();
    } else if (castLib.ilk() != sym("string")) {
        return Value();
    }
    // A name is looked up in the whole cast; the castLib is not used.
    if (Member* found = memberByValue(value)) return Value::retainObject(found);
    return noSuchMember();
}

bool CastRegistry::addMemberName(Member* member, const String& name) {
    if (member == nullptr) return false;
    return memberNames.try_emplace(name, Value::retainObject(member)).second;
}

bool CastRegistry::removeMemberName(Member*, const String& name) {
    const auto entry = memberNames.find(name);
    if (entry == memberNames.end()) return false;
    // The entry may hold the last reference to its member: let it go only
    // once the map no longer names it.
    const Value named = std::move(entry->second);
    memberNames.erase(entry);
    return true;
}

void CastRegistry::unloadAllMembers() {
    for (const auto& [key, entry] : members) {
        if (entry.ilk() == sym("member")) entry.as<Member>()->unload(false);
    }
}

void CastRegistry::unloadAllMembersForced() {
    for (const auto& [key, entry] : members) {
        if (entry.ilk() == sym("member")) entry.as<Member>()->unload(true);
    }
}

int32_t CastRegistry::availableMemory() {
    return platform::availableMemory();
}

bool CastRegistry::purgeMembers(int32_t goal) {
    if (goal <= 0) return false;
    int64_t freed = 0;
    // A kind whose unload keeps it loaded would otherwise be chosen again
    // and again: each member is taken once per purge.
    std::set<const Member*> taken;
    while (freed < goal) {
        Member* oldest = nullptr;
        for (const auto& [key, entry] : members) {
            if (entry.ilk() != sym("member")) continue;
            Member* candidate = entry.as<Member>();
            if (!candidate->loaded || candidate->modified || taken.contains(candidate)) continue;
            if (candidate->size() == 0) continue;
            // Strictly older only: on equal stamps the smaller key stays.
            if (oldest == nullptr || candidate->lastUsed < oldest->lastUsed) oldest = candidate;
        }
        if (oldest == nullptr) break;
        taken.insert(oldest);
        const Value held = Value::retainObject(oldest);
        freed += oldest->size();
        oldest->unload(false);
    }
    return freed > goal;
}

void CastRegistry::clear() {
    // The index goes first, so no name entry outlives its member's key entry;
    // the members then go in key order, with the registry already empty in
    // case one of them looks at the cast while it ends.
    std::map<String, Value, MemberNameOrder> names = std::move(memberNames);
    memberNames.clear();
    names.clear();
    std::map<int32_t, Value> taken = std::move(members);
    members.clear();
    while (!taken.empty())
        taken.erase(taken.begin());
}

#pragma once

#include <cstdint>
#include <map>

#include "values/String.h"
#include "values/Value.h"

class Member;

// Member names are matched without regard to letter case.
struct MemberNameOrder {
    bool operator()(const String& a, const String& b) const {
        return compareTextIgnoringCase(a.text(), b.text()) < 0;
    }
};

// The movie's cast: its members by key and by name, every way scripts and
// the engine look a member up, and the memory policy of the media (purging
// the least recently used). User-interface thread only; nothing is locked.
class CastRegistry {
  public:
    CastRegistry() = default;
    CastRegistry(const CastRegistry&) = delete;
    CastRegistry& operator=(const CastRegistry&) = delete;
    ~CastRegistry();

    // Takes over the member's creation reference and indexes it under its
    // name unless another member holds that name. False, with nothing
    // changed (the caller still owns the member), for null or a taken key.
    bool addMember(Member* member);
    // The first number free in the castLib asked for (0: none, castLib 1).
    void freeMemberNumber(int32_t& memberNum, int32_t& castLibNum) const;

    // The engine's lookups: null when there is no such member. They neither
    // touch nor load it.
    Member* memberByNumber(int32_t memberNum, int32_t castLibNum) const;
    Member* memberByValue(const Value& value) const;

    // The script lookups: never fail; a missing member is a new empty one.
    Value memberAt(int32_t memberNum, int32_t castLibNum) const;
    Value memberNamed(const String& name) const;
    // The built-in member(x) and member(x, castLib).
    Value member(const Value& value) const;
    Value memberInCastLib(const Value& value, const Value& castLib) const;

    // False when the name is indexed already (nothing changes).
    bool addMemberName(Member* member, const String& name);
    // Removes the name's entry, whichever member it names; false when none.
    bool removeMemberName(Member* member, const String& name);

    // unload on every member in key order (force false: modified ones keep
    // their data).
    void unloadAllMembers();
    // unload forced on every member in key order: the movie is ending.
    void unloadAllMembersForced();
    // The system's available memory in bytes.
    static int32_t availableMemory();
    // Unloads the least recently used members that are loaded, not modified
    // and of some size, until more than the goal is freed or none is left;
    // answers whether more than the goal was freed.
    bool purgeMembers(int32_t goal);

    // Lets go of the name index, then of the members in key order.
    void clear();

    std::map<int32_t, Value> members;  // by member key
    std::map<String, Value, MemberNameOrder> memberNames;
};

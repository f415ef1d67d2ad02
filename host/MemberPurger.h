#pragma once

#include <cstdint>

// What the lower layers ask of the current movie when memory runs out for
// pixels or sounds: unload members that are not in use until about
// goalBytes are free. The Movie implements it; without one nothing is purged.
class MemberPurger {
  public:
    virtual ~MemberPurger() = default;
    // Answers true when more than the goal was freed.
    virtual bool purgeMembers(int32_t goalBytes) = 0;
};

MemberPurger* memberPurger();
void setMemberPurger(MemberPurger* purger);

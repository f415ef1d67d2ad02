/*
 * Keeps the current purger in one file-local pointer, null until set.
 */
#include "host/MemberPurger.h"

namespace {
MemberPurger* currentPurger = nullptr;
}  // namespace

MemberPurger* memberPurger() {
    return currentPurger;
}
void setMemberPurger(MemberPurger* purger) {
    currentPurger = purger;
}

#pragma once

#include "movie/MovieTables.h"

class Member;

// A new member of the record's kind, made with the record's constructor
// arguments; null when it cannot be made.
Member* makeCastMember(const CastRecord& record);

#include <stdexcept>
#include <string>

#include "tools/author/Media.h"
#include "tools/author/Painters.h"

// A bitmap member's picture, by the painter that the tables of the movie's
// parts give it.

namespace {

const PainterRow& painterOf(int32_t member) {
    const PainterRow* found = nullptr;
    for (auto table :
         {stagePainters(), screenPainters(), questionFramePainters(), gamePainters()}) {
        for (const PainterRow& row : table) {
            if (member < row.first || member > row.last) continue;
            if (found != nullptr) {
                throw std::logic_error("two painters for member " + std::to_string(member));
            }
            found = &row;
        }
    }
    if (found == nullptr) throw std::logic_error("no picture for member " + std::to_string(member));
    return *found;
}

}  // namespace

Picture drawBitmap(const MemberPlan& m) {
    const PainterRow& row = painterOf(m.num);
    Canvas c(m.width, m.height, row.ground);
    row.paint(c, m);
    return c.picture();
}

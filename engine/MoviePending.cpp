// Temporary: stands in for the media member kinds until they land; each
// group is replaced by its own file.
#include "engine/Member.h"
#include "engine/Movie.h"

// The bitmap members: none can be made yet, so new(#bitmap) answers void.
Member* Movie::makeBitmapMember(int32_t, int32_t) {
    return nullptr;
}

// The bitmap members: no matte, so hit tests go by rects and quads alone.
IntImage* Movie::memberMatte(Member&) {
    return nullptr;
}

// The sound members and the mixer: nothing plays.
void Movie::playSoundMember(Member&, int32_t) {}
void Movie::stopSoundChannel(int32_t) {}

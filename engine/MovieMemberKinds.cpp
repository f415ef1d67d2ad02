// What the built-ins and hit tests ask of the member kinds.
#include "engine/BitmapMember.h"
#include "engine/Movie.h"
#include "engine/SoundMember.h"
#include "sound/SoundMixer.h"

Member* Movie::makeBitmapMember(int32_t memberNum, int32_t castLibNum) {
    // An empty picture of the stage's depth, named by nothing.
    return new BitmapMember(memberNum, castLibNum, 0, 0, colorDepth, 0, 0, false, 1, 0, false,
                            String(), String(), 0, 0, 0, 0, 0, false);
}

IntImage* Movie::memberMatte(Member& member) {
    if (member.type != sym("bitmap")) return nullptr;
    return static_cast<BitmapMember&>(member).matte();
}

void Movie::playSoundMember(Member& member, int32_t channel) {
    if (member.type == sym("sound")) static_cast<SoundMember&>(member).play(channel);
}

void Movie::stopSoundChannel(int32_t channel) {
    if (soundMixer) soundMixer->stopChannel(channel);
}

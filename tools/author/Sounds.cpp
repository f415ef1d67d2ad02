/*
 * Synthesises each sound member's samples in code and encodes them as an Ogg Vorbis stream.
 * synthesise picks a recipe by member number and mixes tones, buzzes or a loop additively into a
 * growing buffer, then clamps the result. OggSound's constructor encodes those samples once and
 * keeps the identification and setup headers and the audio packets. bytes later wraps them into
 * Ogg pages with a fresh comment header that carries the title and optional padding.
 */
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "moviedata/MemberNames.h"
#include "tools/author/Media.h"

// The movie's sounds, synthesised: soft sine and triangle tones with short
// envelopes, mono at 22050 Hz, peaks below -3 dBFS. The two music loops are
// whole bars whose notes die away before the seam, so they repeat cleanly.

namespace {

constexpr int32_t kRate = 22050;
constexpr double kPeak = 0.6;  // about -4.4 dBFS

// Equal temperament counted in semitones from A4 = 440 Hz: note(12) is 880 Hz, note(3) about 523
// Hz and note(-9) about 262 Hz.
double note(int32_t semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Adds a tone: a sine with a touch of its octave, a quick attack and an
// exponential fall.
void tone(std::vector<float>& out, double start, double length, double freq, double level,
          double decay = 6.0) {
    // start and length are in seconds, truncated to samples. The buffer grows with zeros to fit,
    // so a tone may be added at any time and overlapping tones sum.
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A linear 6 ms rise and a linear 20 ms fall to zero at the end avoid clicks, on top of
        // the exponential decay of `decay` per second.
        const double attack = std::min(1.0, t / 0.006);
        const double release = std::min(1.0, (length - t) / 0.02);
        const double env = attack * release * std::exp(-decay * t);
        const double s = std::sin(2 * M_PI * freq * t) + 0.25 * std::sin(4 * M_PI * freq * t);
        // The octave adds at most 0.25, so dividing by 1.25 keeps each tone within ±level.
        out[first + i] += static_cast<float>(level * env * s / 1.25);
    }
}

void buzz(std::vector<float>& out, double start, double length, double freq, double level) {
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A 10 ms rise and a 50 ms fall, with no decay.
        const double env = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.05);
        double s = 0;
        // Odd harmonics 1, 3, 5 and 7 at 1/k approach a square wave. Their sum stays below about
        // 1.68, so with the 0.8 factor the buzz stays below about 1.34 × level.
        for (int k = 1; k <= 7; k += 2)
            s += std::sin(2 * M_PI * freq * k * t) / k;
        out[first + i] += static_cast<float>(level * env * s * 0.8);
    }
}

// A calm loop of `bars` bars of four beats at `tempo` beats a minute.
std::vector<float> loop(const int32_t* melody, int32_t notes, const int32_t* bass, int32_t bars,
                        double tempo) {
    const double beat = 60.0 / tempo;
    // The loop's exact length: at 96 beats a minute a beat lasts 0.625 s, so 16 bars last 40 s, or
    // 882000 samples.
    std::vector<float> out(static_cast<size_t>(bars * 4 * beat * kRate), 0.0f);
    // Plays bars × 8 eighth notes, cycling through the melody. Each lasts 0.9 beat and so rings
    // into the next; values of -100 or below are rests.
    for (int32_t i = 0; i < bars * 8; ++i) {
        const int32_t n = melody[i % notes];
        if (n > -100) tone(out, i * beat / 2, beat * 0.9, note(n), 0.22, 4.0);
    }
    for (int32_t b = 0; b < bars * 2; ++b) {
        // Bass notes start every two beats and cycle through four pitches. 28 and 31 semitones are
        // two octaves plus a major third and a fifth.
        tone(out, b * beat * 2, beat * 1.9, note(bass[b % 4]), 0.2, 1.5);
        // A soft chord above the bass: its third and fifth.
        tone(out, b * beat * 2, beat * 1.9, note(bass[b % 4] + 28), 0.06, 1.2);
        tone(out, b * beat * 2, beat * 1.9, note(bass[b % 4] + 31), 0.05, 1.2);
    }
    // A quiet shaker on the off-beats, from a fixed noise sequence.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < bars * 8; ++i) {
        // Each hit starts halfway between melody notes and lasts 1/25 s, 882 samples. It is cut
        // short at the buffer's end, so the shaker never grows the buffer.
        const auto first = static_cast<size_t>((i + 0.5) * beat / 2 * kRate);
        const size_t count = kRate / 25;
        for (size_t k = 0; k < count && first + k < out.size(); ++k) {
            // A linear congruential generator: bits 16 to 30 are scaled to [-1, 1) and come out
            // the same on every run.
            seed = seed * 1103515245u + 12345u;
            const double noise = static_cast<double>((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
            out[first + k] += static_cast<float>(0.04 * noise * std::exp(-60.0 * k / kRate));
        }
    }
    // Tones that ring past the last bar grew the buffer; cutting it back to whole bars removes
    // those tails.
    out.resize(static_cast<size_t>(bars * 4 * beat * kRate));
    return out;
}

std::vector<float> synthesise(int32_t num) {
    std::vector<float> s;
    switch (num) {
        case member::noSound:  // a moment of silence
            // kRate / 40 is 551 samples, about 25 ms.
            s.assign(kRate / 40, 0.0f);
            break;
        case member::timeover1:  // the five-second warning: two gentle beeps
            tone(s, 0.0, 0.18, note(12), 0.5, 8);
            tone(s, 0.5, 0.18, note(12), 0.5, 8);
            // Pads the two beeps, the second ending at 0.68 s, to exactly one second.
            s.resize(kRate, 0.0f);
            break;
        case member::soundRight:  // a bright rising chime
            tone(s, 0.0, 0.25, note(3), 0.45);
            tone(s, 0.09, 0.25, note(7), 0.45);
            tone(s, 0.18, 0.4, note(10), 0.5, 5);
            break;
        case member::soundX:  // a low short buzz
            buzz(s, 0.0, 0.28, 140, 0.35);
            break;
        case member::timeover:  // a falling phrase
            tone(s, 0.0, 0.3, note(10), 0.5, 4);
            tone(s, 0.25, 0.3, note(7), 0.5, 4);
            tone(s, 0.5, 0.5, note(3), 0.5, 3);
            break;
        case member::titleLoop: {
            static const int32_t melody[16] = {3, 7, 10, 7, 12, 10, 7, -200,
                                               5, 8, 12, 8, 10, 7,  3, -200};
            static const int32_t bass[4] = {-21, -16, -19, -14};
            // A rest (-200) closes each half of the melody; 16 notes over 16 bars of eighths play
            // it eight times.
            s = loop(melody, 16, bass, 16, 96);
            break;
        }
        case member::showScore: {  // a fanfare
            const int32_t notes[6] = {3, 7, 10, 15, 10, 15};
            const double at[6] = {0, 0.18, 0.36, 0.54, 0.9, 1.08};
            for (int i = 0; i < 6; ++i)
                tone(s, at[i], i == 5 ? 1.4 : 0.35, note(notes[i]), 0.45, 2.5);
            // A note nine semitones below A4 starts under the last note and is held as long.
            tone(s, 1.08, 1.4, note(-9), 0.3, 1.5);
            break;
        }
        case member::introLoop: {  // the games' intro music
            static const int32_t melody[16] = {0, 4, 7, 4, 9, 7, 4, 2, 0, 4, 7, 12, 11, 7, 4, -200};
            static const int32_t bass[4] = {-24, -19, -17, -19};
            // At 112 beats a minute the 16 bars last about 34.3 s.
            s = loop(melody, 16, bass, 16, 112);
            break;
        }
        case member::buttomBack:  // a click, lower
            tone(s, 0.0, 0.045, note(-2), 0.5, 60);
            break;
        case member::buttomSound:  // a forward click
            tone(s, 0.0, 0.04, note(10), 0.5, 70);
            break;
        case member::gamestart:  // a jingle, about 1.2 seconds
            tone(s, 0.0, 0.2, note(3), 0.45, 5);
            tone(s, 0.15, 0.2, note(7), 0.45, 5);
            tone(s, 0.3, 0.2, note(10), 0.45, 5);
            tone(s, 0.45, 0.75, note(15), 0.5, 3);
            break;
        default:
            // Any member number without a recipe is an error.
            throw std::logic_error("no sound for member " + std::to_string(num));
    }
    for (float& v : s)
        v = static_cast<float>(std::clamp<double>(v, -kPeak, kPeak));
    return s;
}

}  // namespace

OggSound::OggSound(const MemberPlan& member) : serial_(member.num), name_(member.name) {
    const std::vector<float> samples = synthesise(member.num);
    vorbis_info info;
    vorbis_info_init(&info);
    // Mono at kRate; loops are encoded at VBR quality 0.1 and other sounds at 0.2.
    if (vorbis_encode_init_vbr(&info, 1, kRate, member.loop ? 0.1f : 0.2f) != 0) {
        throw std::runtime_error("the Vorbis encoder refuses its settings");
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    {
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        ogg_packet id, com, code;
        // The comment header made here is discarded; bytes builds its own with the title.
        vorbis_analysis_headerout(&dsp, &comment, &id, &com, &code);
        identification_.assign(id.packet, id.packet + id.bytes);
        setup_.assign(code.packet, code.packet + code.bytes);
        vorbis_comment_clear(&comment);
    }
    size_t done = 0;
    for (;;) {
        // Feeds at most 1024 samples per round; once all are fed, chunk is 0.
        const size_t chunk = std::min<size_t>(1024, samples.size() - done);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            std::copy(samples.begin() + static_cast<ptrdiff_t>(done),
                      samples.begin() + static_cast<ptrdiff_t>(done + chunk), buffer[0]);
        }
        // Writing 0 samples tells libvorbis the input has ended. The last round therefore drains
        // the final packets, the last with e_o_s set, before the loop breaks.
        vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
        done += chunk;
        // Each analysed block may yield several packets. Each is copied with its granule position
        // and end flag for bytes.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                audio_.push_back({std::vector<uint8_t>(packet.packet, packet.packet + packet.bytes),
                                  packet.granulepos, packet.e_o_s != 0});
            }
        }
        if (chunk == 0) break;
    }
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_info_clear(&info);
}

std::vector<uint8_t> OggSound::bytes(int32_t padding) const {
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", name_.c_str());
    // A PADDING tag of `padding` zeros lengthens the comment header, and so the file, by that many
    // bytes plus the tag itself.
    if (padding > 0) vorbis_comment_add_tag(&comment, "PADDING", std::string(padding, '0').c_str());
    ogg_packet com;
    vorbis_commentheader_out(&comment, &com);
    ogg_stream_state stream;
    // The member number is the stream's serial.
    ogg_stream_init(&stream, serial_);
    std::vector<uint8_t> out;
    ogg_page page;
    auto take = [&](bool flush) {
        // A flush emits any buffered packets as a page, while pageout emits only full pages.
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    auto packetIn = [&](const std::vector<uint8_t>& data, int64_t granule, bool bos, bool eos,
                        int64_t number) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(data.data());
        packet.bytes = static_cast<long>(data.size());
        packet.b_o_s = bos ? 1 : 0;
        packet.e_o_s = eos ? 1 : 0;
        packet.granulepos = granule;
        packet.packetno = number;
        ogg_stream_packetin(&stream, &packet);
    };
    // The Vorbis Ogg mapping requires the identification header alone on the first page and audio
    // starting on a fresh page. The first flush puts the identification header on its own page;
    // the second flushes the comment and setup headers before any audio.
    packetIn(identification_, 0, true, false, 0);
    take(true);
    com.packetno = 1;
    ogg_stream_packetin(&stream, &com);
    packetIn(setup_, 0, false, false, 2);
    take(true);
    // Audio packets are numbered from 3, after the three headers.
    int64_t number = 3;
    for (const Packet& p : audio_) {
        packetIn(p.data, p.granule, false, p.last, number++);
        take(false);
    }
    // Flushes the remaining audio into a final page.
    take(true);
    ogg_stream_clear(&stream);
    // Frees the comment packet that vorbis_commentheader_out allocated.
    ogg_packet_clear(&com);
    vorbis_comment_clear(&comment);
    return out;
}

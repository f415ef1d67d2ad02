#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "moviedata/MovieLayout.h"
#include "values/BuiltinSymbols.h"
#include "values/Value.h"

// The literal values the compiled scripts read: one shared Value per slot,
// assigned once by the movie's build and never changed by a script.
inline constexpr int32_t kMovieConstantCount = 89;
inline std::array<Value, kMovieConstantCount> movieConstants;

struct MovieConstantRecord {
    enum class Kind : uint8_t { integer, string, symbol, none };
    int32_t slot;
    Kind kind;
    int32_t number;    // the integer, or the symbol id
    const char* text;  // the string
};

namespace movie_constant {
constexpr MovieConstantRecord integer(int32_t slot, int32_t value) {
    return {slot, MovieConstantRecord::Kind::integer, value, nullptr};
}
// The integer that is the start frame of the game (1 to 8).
constexpr MovieConstantRecord startFrame(int32_t slot, int32_t game) {
    return integer(slot, layout::startFrame(game));
}
constexpr MovieConstantRecord string(int32_t slot, const char* text) {
    return {slot, MovieConstantRecord::Kind::string, 0, text};
}
constexpr MovieConstantRecord symbol(int32_t slot, int32_t id) {
    return {slot, MovieConstantRecord::Kind::symbol, id, nullptr};
}
constexpr MovieConstantRecord none(int32_t slot) {
    return {slot, MovieConstantRecord::Kind::none, 0, nullptr};
}

// The constants in the order the build assigns them. Among them are the
// games' start frames and the channels of the buttons and keys that the
// scripts compare with, which the layout places.
inline constexpr std::array<MovieConstantRecord, kMovieConstantCount> table = {{
    integer(32, 1),
    integer(31, 10),
    integer(36, 0),
    startFrame(35, 1),
    integer(33, 2),
    startFrame(34, 2),
    integer(5, 3),
    startFrame(7, 3),
    integer(1, 4),
    startFrame(3, 4),
    integer(13, 5),
    startFrame(16, 5),
    integer(4, 6),
    startFrame(6, 6),
    integer(0, 7),
    startFrame(2, 7),
    integer(12, 8),
    startFrame(15, 8),
    string(10, "Time_Left"),
    string(23, "FREE"),
    string(11, "timeover"),
    string(14, "t_over"),
    string(8, "step_over"),
    string(9, "timeover1"),
    string(22, "velmar1"),
    none(18),
    symbol(20, sym("score")),
    symbol(30, sym("name")),
    string(21, "VELMAR"),
    string(17, ""),
    string(19, "sign_name"),
    integer(28, 9),
    integer(70, layout::questionBack.channel),
    integer(57, layout::quitButton.channel),
    integer(51, layout::deleteKey.channel),
    integer(66, layout::okKey.channel),
    string(61, "buttom2"),
    integer(88, 360),
    string(83, "points"),
    string(80, "sign1"),
    string(73, "sound_right"),
    string(75, "+"),
    string(87, "po_1"),
    string(82, "sign2"),
    string(85, "sound_x"),
    string(39, "-"),
    string(41, "po_2"),
    string(81, "buttom_1"),
    string(84, "no_sound"),
    string(38, "title_loop"),
    string(40, "intro_loop"),
    string(37, "show_score"),
    string(25, "buttom_sound"),
    string(27, "game1"),
    string(53, "game2"),
    string(56, "game3"),
    string(48, "game4"),
    string(29, "game5"),
    string(24, "game6"),
    string(26, "game7"),
    string(52, "game8"),
    string(55, "game"),
    string(47, "_n"),
    string(50, "sound-on"),
    string(65, "sound-off"),
    string(69, "buttom_back"),
    string(60, "title"),
    string(54, "gamestart"),
    string(46, "0"),
    string(49, "select"),
    string(64, "hi-soc"),
    integer(68, 10000),
    string(59, "sign"),
    string(63, "test_fin"),
    string(77, "con3"),
    string(79, "con2"),
    string(72, "soc_1"),
    string(67, "soc_2"),
    string(58, "soc_3"),
    string(62, "soc_4"),
    string(76, "soc_5"),
    string(78, "soc_6"),
    string(71, "soc_7"),
    string(74, "soc_8"),
    string(86, "soc_total"),
    string(45, "soc_age"),
    string(44, "hi_name"),
    string(42, "hi_score"),
    string(43, "\r"),
}};
}  // namespace movie_constant
inline constexpr const auto& movieConstantTable = movie_constant::table;

// Gives every slot its value: integers and strings as new objects, symbols
// as new Symbol objects, void as the shared void.
inline void assignMovieConstants() {
    for (const MovieConstantRecord& record : movieConstantTable) {
        Value& slot = movieConstants[static_cast<std::size_t>(record.slot)];
        switch (record.kind) {
            case MovieConstantRecord::Kind::integer:
                slot = Value::fromInteger(record.number);
                break;
            case MovieConstantRecord::Kind::string:
                slot = Value::fromCString(record.text);
                break;
            case MovieConstantRecord::Kind::symbol:
                slot = Value::fromSymbol(record.number);
                break;
            case MovieConstantRecord::Kind::none:
                slot.makeVoid();
                break;
        }
    }
}

// A constant named by what it holds, found in the table when the program is
// compiled: literal(10000) or literal("sign_name") is the shared Value of
// that slot, and a value the table does not hold does not compile.
class MovieConstant {
  public:
    consteval MovieConstant(int32_t number)
        : slot_(find(MovieConstantRecord::Kind::integer, number, {})) {}
    consteval MovieConstant(const char* text) : MovieConstant(std::string_view(text)) {}
    consteval explicit MovieConstant(std::string_view text)
        : slot_(find(MovieConstantRecord::Kind::string, 0, text)) {}
    // The constant of a symbol, by its id.
    static consteval MovieConstant symbol(int32_t id) {
        return MovieConstant(find(MovieConstantRecord::Kind::symbol, id, {}), 0);
    }

    constexpr int32_t slot() const { return slot_; }

  private:
    consteval MovieConstant(int32_t slot, int) : slot_(slot) {}
    static consteval int32_t find(MovieConstantRecord::Kind kind, int32_t number,
                                  std::string_view text) {
        for (const MovieConstantRecord& record : movieConstantTable) {
            if (record.kind != kind) continue;
            if (kind == MovieConstantRecord::Kind::string ? record.text == text
                                                          : record.number == number)
                return record.slot;
        }
        throw "not one of the movie's constants";
    }

    int32_t slot_;
};

inline const Value& literal(MovieConstant constant) {
    return movieConstants[static_cast<std::size_t>(constant.slot())];
}

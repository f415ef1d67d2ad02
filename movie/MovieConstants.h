/*
 * Holds the literal values that the compiled scripts read, as 89 shared Value slots filled from a
 * constant table. movieConstantTable gives one record per slot, of integer, string, symbol or none
 * kind. assignMovieConstants, run once during the build, writes each record into its slot.
 * MovieConstant finds a literal's slot at compile time by searching the table, and literal() turns
 * that slot into a reference into movieConstants. A slot read before the build still holds a
 * default Value.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "movie/MovieLayout.h"
#include "values/BuiltinSymbols.h"
#include "values/Value.h"

// The literal values the compiled scripts read: one shared Value per slot,
// assigned once by the movie's build and never changed by a script.
inline constexpr int32_t kMovieConstantCount = 89;
// inline, so every translation unit that includes this header shares the one array.
inline std::array<Value, kMovieConstantCount> movieConstants;

// number is read for the integer and symbol kinds, text only for the string kind. The none kind
// reads neither.
struct MovieConstantRecord {
    enum class Kind : uint8_t { integer, string, symbol, none };
    int32_t slot;
    Kind kind;
    int32_t number;    // the integer, or the symbol id
    const char* text;  // the string
};

namespace movie_constant {
// Each builder fills only its own kind's column and leaves the other at 0 or null. find never
// compares a column its kind does not use.
constexpr MovieConstantRecord integer(int32_t slot, int32_t value) {
    return {slot, MovieConstantRecord::Kind::integer, value, nullptr};
}
constexpr MovieConstantRecord text(int32_t slot, const char* text) {
    return {slot, MovieConstantRecord::Kind::string, 0, text};
}
constexpr MovieConstantRecord symbol(int32_t slot, int32_t id) {
    return {slot, MovieConstantRecord::Kind::symbol, id, nullptr};
}
constexpr MovieConstantRecord none(int32_t slot) {
    return {slot, MovieConstantRecord::Kind::none, 0, nullptr};
}
}  // namespace movie_constant

// The constants in the order the build assigns them. Among them are the
// games' start frames and the channels of the buttons and keys that the
// scripts compare with, which the layout places.
inline constexpr std::array<MovieConstantRecord, kMovieConstantCount> movieConstantTable = {{
    movie_constant::integer(32, 1),
    movie_constant::integer(31, 10),
    movie_constant::integer(36, 0),
    movie_constant::integer(35, layout::startFrame(1)),
    movie_constant::integer(33, 2),
    movie_constant::integer(34, layout::startFrame(2)),
    movie_constant::integer(5, 3),
    movie_constant::integer(7, layout::startFrame(3)),
    movie_constant::integer(1, 4),
    movie_constant::integer(3, layout::startFrame(4)),
    movie_constant::integer(13, 5),
    movie_constant::integer(16, layout::startFrame(5)),
    movie_constant::integer(4, 6),
    movie_constant::integer(6, layout::startFrame(6)),
    movie_constant::integer(0, 7),
    movie_constant::integer(2, layout::startFrame(7)),
    movie_constant::integer(12, 8),
    movie_constant::integer(15, layout::startFrame(8)),
    movie_constant::text(10, "Time_Left"),
    movie_constant::text(23, "FREE"),
    movie_constant::text(11, "timeover"),
    movie_constant::text(14, "t_over"),
    movie_constant::text(8, "step_over"),
    movie_constant::text(9, "timeover1"),
    movie_constant::text(22, "velmar1"),
    movie_constant::none(18),
    movie_constant::symbol(20, sym("score")),
    movie_constant::symbol(30, sym("name")),
    movie_constant::text(21, "VELMAR"),
    movie_constant::text(17, ""),
    movie_constant::text(19, "sign_name"),
    movie_constant::integer(28, 9),
    movie_constant::integer(70, layout::questionBack.channel),
    movie_constant::integer(57, layout::quitButton.channel),
    movie_constant::integer(51, layout::deleteKey.channel),
    movie_constant::integer(66, layout::okKey.channel),
    movie_constant::text(61, "buttom2"),
    movie_constant::integer(88, 360),
    movie_constant::text(83, "points"),
    movie_constant::text(80, "sign1"),
    movie_constant::text(73, "sound_right"),
    movie_constant::text(75, "+"),
    movie_constant::text(87, "po_1"),
    movie_constant::text(82, "sign2"),
    movie_constant::text(85, "sound_x"),
    movie_constant::text(39, "-"),
    movie_constant::text(41, "po_2"),
    movie_constant::text(81, "buttom_1"),
    movie_constant::text(84, "no_sound"),
    movie_constant::text(38, "title_loop"),
    movie_constant::text(40, "intro_loop"),
    movie_constant::text(37, "show_score"),
    movie_constant::text(25, "buttom_sound"),
    movie_constant::text(27, "game1"),
    movie_constant::text(53, "game2"),
    movie_constant::text(56, "game3"),
    movie_constant::text(48, "game4"),
    movie_constant::text(29, "game5"),
    movie_constant::text(24, "game6"),
    movie_constant::text(26, "game7"),
    movie_constant::text(52, "game8"),
    movie_constant::text(55, "game"),
    movie_constant::text(47, "_n"),
    movie_constant::text(50, "sound-on"),
    movie_constant::text(65, "sound-off"),
    movie_constant::text(69, "buttom_back"),
    movie_constant::text(60, "title"),
    movie_constant::text(54, "gamestart"),
    movie_constant::text(46, "0"),
    movie_constant::text(49, "select"),
    movie_constant::text(64, "hi-soc"),
    movie_constant::integer(68, 10000),
    movie_constant::text(59, "sign"),
    movie_constant::text(63, "test_fin"),
    movie_constant::text(77, "con3"),
    movie_constant::text(79, "con2"),
    movie_constant::text(72, "soc_1"),
    movie_constant::text(67, "soc_2"),
    movie_constant::text(58, "soc_3"),
    movie_constant::text(62, "soc_4"),
    movie_constant::text(76, "soc_5"),
    movie_constant::text(78, "soc_6"),
    movie_constant::text(71, "soc_7"),
    movie_constant::text(74, "soc_8"),
    movie_constant::text(86, "soc_total"),
    movie_constant::text(45, "soc_age"),
    movie_constant::text(44, "hi_name"),
    movie_constant::text(42, "hi_score"),
    movie_constant::text(43, "\r"),
}};

// Gives every slot its value: integers and strings as new objects, symbols
// as new Symbol objects, void as the shared void.
inline void assignMovieConstants() {
    // Each record writes its own slot. A later record with the same slot would overwrite an
    // earlier one.
    for (const MovieConstantRecord& record : movieConstantTable) {
        // A slot outside 0..88 would index past the array; nothing here bounds-checks it.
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
                // No new object is made for void; the slot is simply cleared.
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
    // Implicit and consteval, so literal(10000) resolves its slot during compilation. A plain int
    // argument picks this constructor over the const char* one as an exact match.
    consteval MovieConstant(int32_t number)
        : slot_(find(MovieConstantRecord::Kind::integer, number, {})) {}
    // A string literal picks this overload. The search compares contents, so it matches any equal
    // text, not just the same pointer.
    consteval MovieConstant(const char* text)
        : slot_(find(MovieConstantRecord::Kind::string, 0, text)) {}
    // The constant of a symbol, by its id.
    static consteval MovieConstant symbol(int32_t id) {
        // Goes through the private tagged constructor. Passing the found slot to the public
        // int32_t constructor would search the integer records for it instead.
        return MovieConstant(find(MovieConstantRecord::Kind::symbol, id, {}), 0);
    }

    constexpr int32_t slot() const { return slot_; }

  private:
    // The unnamed int only sets this overload apart from the public int32_t one; its value is
    // ignored.
    consteval MovieConstant(int32_t slot, int) : slot_(slot) {}
    // A linear scan in table order: the first record of the same kind whose value matches wins.
    // For example, "sign_name" yields slot 19.
    static consteval int32_t find(MovieConstantRecord::Kind kind, int32_t number,
                                  std::string_view text) {
        for (const MovieConstantRecord& record : movieConstantTable) {
            if (record.kind != kind) continue;
            // Only string records reach the text comparison, and every string record has non-null
            // text. A null pointer is therefore never turned into a string_view.
            if (kind == MovieConstantRecord::Kind::string ? record.text == text
                                                          : record.number == number)
                return record.slot;
        }
        // A throw cannot be evaluated in a consteval call, so asking for a value the table lacks
        // stops compilation at the call site.
        throw "not one of the movie's constants";
    }

    // Set only by consteval constructors from find's result, so it always names a slot that is in
    // the table.
    int32_t slot_;
};

// Returns a reference to the shared slot, not a copy. It reflects whatever assignMovieConstants
// last stored there.
inline const Value& literal(MovieConstant constant) {
    return movieConstants[static_cast<std::size_t>(constant.slot())];
}

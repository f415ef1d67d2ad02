/*
 * Defines the shared constant slots and their table. assignMovieConstants walks the records and
 * writes each one's value into its slot. The helpers integer and string build records that leave
 * the unused column at 0 or null. Symbol records take their ids from sym, and the one none record
 * makes its slot void.
 */
#include "movie/MovieConstants.h"

#include "values/BuiltinSymbols.h"

// There is one Value per slot. Each slot keeps its default Value until assignMovieConstants runs.
std::array<Value, kMovieConstantCount> movieConstants;

namespace {
using K = MovieConstantRecord::Kind;
// number holds the value and text stays null, so the string case is never reached for this record.
constexpr MovieConstantRecord integer(int32_t slot, int32_t value) {
    return {slot, K::integer, value, nullptr};
}
// number stays 0. text is pointed to, not copied, so it must outlive the record; string literals
// do.
constexpr MovieConstantRecord string(int32_t slot, const char* text) {
    return {slot, K::string, 0, text};
}
}  // namespace

// Holds 89 records covering the slots 0 to 88, each slot exactly once. They are listed in
// assignment order, not slot order: for example, slot 32 is written first and slot 43 last.
const std::array<MovieConstantRecord, kMovieConstantCount> movieConstantTable = {{
    integer(32, 1),
    integer(31, 10),
    integer(36, 0),
    integer(35, 59),
    integer(33, 2),
    integer(34, 109),
    integer(5, 3),
    integer(7, 159),
    integer(1, 4),
    integer(3, 209),
    integer(13, 5),
    integer(16, 259),
    integer(4, 6),
    integer(6, 309),
    integer(0, 7),
    integer(2, 359),
    integer(12, 8),
    integer(15, 409),
    string(10, "Time_Left"),
    string(23, "FREE"),
    string(11, "timeover"),
    string(14, "t_over"),
    string(8, "step_over"),
    string(9, "timeover1"),
    string(22, "velmar1"),
    {18, K::none, 0, nullptr},
    {20, K::symbol, sym("score"), nullptr},
    {30, K::symbol, sym("name"), nullptr},
    string(21, "VELMAR"),
    string(17, ""),
    string(19, "sign_name"),
    integer(28, 9),
    integer(70, 28),
    integer(57, 30),
    integer(51, 32),
    integer(66, 33),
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

void assignMovieConstants() {
    for (const MovieConstantRecord& record : movieConstantTable) {
        // The slot is taken straight from the record. Every slot in the table is below 89, so the
        // index stays inside the array.
        Value& slot = movieConstants[static_cast<size_t>(record.slot)];
        switch (record.kind) {
            case K::integer:
                // Integer and symbol records both read number; only the Value factory called
                // differs.
                slot = Value::fromInteger(record.number);
                break;
            case K::string:
                slot = Value::fromCString(record.text);
                break;
            case K::symbol:
                slot = Value::fromSymbol(record.number);
                break;
            case K::none:
                // Only slot 18 takes this path.
                slot.makeVoid();
                break;
        }
    }
}

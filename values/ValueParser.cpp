#include "values/ValueParser.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "values/Color.h"
#include "values/List.h"
#include "values/MovieContext.h"
#include "values/Point.h"
#include "values/PropList.h"
#include "values/Rect.h"
#include "values/String.h"
#include "values/SymbolPropList.h"
#include "values/SymbolTable.h"

namespace {

// The scanner's token codes.
enum ValueToken : int32_t {
    kEnd = 0,  // also any character that starts no token
    kInteger = -1,
    kFloat = -2,
    kString = -3,
    kSymbol = -4,
    kIdentifier = -5,
    kColon = -6,
    kComma = -7,
    kOpenBracket = -8,
    kCloseBracket = -9,
    kMinus = -10,
    kSlash = -11,
    kDot = -12,
    kOpenParen = -13,
    kCloseParen = -14,
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isIdentifierChar(char c) {
    return isDigit(c) || isLetter(c) || c == '_';
}

bool isNumberChar(char c) {
    return isDigit(c) || c == '.' || c == 'e' || c == 'E';
}

// One reading of one text: the scanner with its one token of look-ahead and
// the recursive-descent reader. It never looks at a byte at or past the end.
class ValueParser {
  public:
    ValueParser(std::string_view text, MovieContext* movie) : text_(text), movie_(movie) {}

    Value parse() {
        Value result = parseValue();
        if (tooDeep_) result.makeVoid();
        return result;
    }

  private:
    // ---- Tokens ----

    int32_t peekToken() {
        if (!peeked_) {
            peekedToken_ = scanToken();
            peeked_ = true;
        }
        return peekedToken_;
    }

    int32_t nextToken() {
        if (peeked_) {
            peeked_ = false;
            return peekedToken_;
        }
        return scanToken();
    }

    // Consumes whatever token stands there; answers whether it was the one
    // expected. The form readers ignore the answer.
    bool expectToken(int32_t code) { return nextToken() == code; }

    bool atEnd() const { return position_ >= text_.size(); }
    char at(std::size_t position) const { return position < text_.size() ? text_[position] : '\0'; }

    int32_t scanToken() {
        while (!atEnd()) {
            const char c = text_[position_];
            if (isDigit(c)) return scanNumber();
            if (isLetter(c)) return scanIdentifier();
            switch (c) {
                case ' ':
                case '\n':
                    ++position_;
                    continue;
                case '"':
                    return scanString();
                case '#':
                    return scanSymbol();
                case '(':
                    return consumeOne(kOpenParen);
                case ')':
                    return consumeOne(kCloseParen);
                case ',':
                    return consumeOne(kComma);
                case ':':
                    return consumeOne(kColon);
                case '[':
                    return consumeOne(kOpenBracket);
                case ']':
                    return consumeOne(kCloseBracket);
                case '/':
                    return consumeOne(kSlash);
                case '-':
                    if (at(position_ + 1) != '-') return consumeOne(kMinus);
                    skipComment();
                    continue;
                case '.':
                    if (isDigit(at(position_ + 1))) return scanNumber();
                    return consumeOne(kDot);
                case '\\':
                    // A line continuation: the backslash, the spaces after it
                    // and one line feed.
                    ++position_;
                    while (at(position_) == ' ')
                        ++position_;
                    if (at(position_) == '\n') ++position_;
                    continue;
                default:
                    // A tab, a carriage return or anything else ends the input.
                    return kEnd;
            }
        }
        return kEnd;
    }

    int32_t consumeOne(int32_t code) {
        ++position_;
        return code;
    }

    // Up to the line feed, which is then skipped as a blank; a backslash just
    // before a line feed carries the comment on over it.
    void skipComment() {
        while (!atEnd() && text_[position_] != '\n') {
            if (text_[position_] == '\\' && at(position_ + 1) == '\n') {
                position_ += 2;
            } else {
                ++position_;
            }
        }
    }

    // No escapes; without a closing quote the string runs to the end.
    int32_t scanString() {
        const std::size_t start = ++position_;
        while (!atEnd() && text_[position_] != '"')
            ++position_;
        currentToken_ = Value::fromString(String(text_.substr(start, position_ - start)));
        if (!atEnd()) ++position_;
        return kString;
    }

    // The name after the #, possibly empty.
    int32_t scanSymbol() {
        ++position_;
        currentToken_ = Value::fromString(String(identifierRun()));
        return kSymbol;
    }

    int32_t scanIdentifier() {
        currentToken_ = Value::fromString(String(identifierRun()));
        return kIdentifier;
    }

    std::string_view identifierRun() {
        const std::size_t start = position_;
        while (!atEnd() && isIdentifierChar(text_[position_]))
            ++position_;
        return text_.substr(start, position_ - start);
    }

    // The longest run of digits, dots and e's, of any length, read in place
    // as the "%f" scan (float32) or the "%d" scan (wrapping) would read it.
    int32_t scanNumber() {
        const std::size_t start = position_;
        bool isFloat = false;
        while (!atEnd() && isNumberChar(text_[position_])) {
            isFloat = isFloat || !isDigit(text_[position_]);
            ++position_;
        }
        const std::string_view run = text_.substr(start, position_ - start);
        if (isFloat) {
            currentToken_ = Value::fromFloat(scanFloat(run).value);
            return kFloat;
        }
        currentToken_ = Value::fromInteger(scanInteger(run).value);
        return kInteger;
    }

    // ---- Values ----

    // The current token's text: an identifier's or a symbol's name.
    bool currentTokenIs(const char* name) const {
        return currentToken_.ilk() == sym("string") &&
               currentToken_.as<String>()->equals(String(name));
    }

    // A form that holds values: lists and point(...) alike count, so that
    // no text can recurse past the cap.
    template <class Reader>
    Value nested(Reader read) {
        if (tooDeep_ || depth_ >= kMaxValueNesting) {
            tooDeep_ = true;
            return Value();
        }
        ++depth_;
        Value result = read();
        --depth_;
        return result;
    }

    Value parseValue() {
        switch (peekToken()) {
            case kMinus: {
                nextToken();
                const int32_t next = peekToken();
                if (next == kFloat) {
                    nextToken();
                    return Value::fromFloat(0.0 - currentToken_->toFloat());
                }
                if (next == kInteger) {
                    nextToken();
                    return Value::fromInteger(static_cast<int32_t>(
                        0u - static_cast<uint32_t>(currentToken_->toInteger())));
                }
                return Value();
            }
            case kOpenBracket:
                return nested([this] { return parseListLiteral(); });
            case kIdentifier:
                nextToken();
                if (currentTokenIs("point")) return nested([this] { return parsePoint(); });
                if (currentTokenIs("rect")) return nested([this] { return parseRect(); });
                if (currentTokenIs("sprite")) return parseSprite();
                if (currentTokenIs("member")) return parseMember();
                if (currentTokenIs("rgb")) return nested([this] { return parseRgb(); });
                if (currentTokenIs("paletteIndex"))
                    return nested([this] { return parsePaletteIndex(); });
                return Value();
            case kSymbol:
                nextToken();
                return symbolNamed(*currentToken_.as<String>());
            case kString:
            case kInteger:
            case kFloat:
                nextToken();
                return currentToken_;
            default:
                return Value();
        }
    }

    // The symbol() built-in's answer for a name: registered under the
    // movie's next id when new. Without a movie only known names read.
    Value symbolNamed(const String& name) {
        const int32_t id = movie_ ? movie_->symbolFor(name) : symbolTable.symbolId(name);
        return id != 0 ? Value::fromSymbol(id) : Value();
    }

    Value parseListLiteral() {
        nextToken();
        switch (peekToken()) {
            case kColon:
                nextToken();
                nextToken();
                return Value::adoptObject(new PropList);
            case kCloseBracket:
                nextToken();
                return Value::adoptObject(new List);
            default:
                break;
        }
        Value first = parseValue();
        if (peekToken() == kColon) return parsePropertyList(std::move(first));
        const Value list = newList(first);
        for (;;) {
            const int32_t separator = nextToken();
            if (separator == kCloseBracket) return list;
            if (separator != kComma || tooDeep_) return Value();
            const Value element = parseValue();
            list.as<List>()->append(element);
        }
    }

    Value parsePropertyList(Value key) {
        const bool keyedByAnything = movie_ && movie_->propListLiterals();
        const Value list = keyedByAnything ? Value::adoptObject(new PropList)
                                           : Value::adoptObject(new SymbolPropList);
        for (;;) {
            if (nextToken() != kColon || tooDeep_) return Value();
            const Value value = parseValue();
            Value scratch;
            list->callWith(scratch, sym("addProp"), key, value);
            // Whatever token stands between two pairs separates them.
            if (nextToken() == kCloseBracket) return list;
            key = parseValue();
        }
    }

    // "(" then count values separated by commas, then ")": the punctuation
    // is consumed with expectToken, unchecked.
    template <std::size_t count>
    std::array<Value, count> readParenthesised() {
        std::array<Value, count> values;
        expectToken(kOpenParen);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) expectToken(kComma);
            values[i] = parseValue();
        }
        expectToken(kCloseParen);
        return values;
    }

    Value parsePoint() {
        const auto [x, y] = readParenthesised<2>();
        return newPointOf(x, y);
    }

    Value parseRect() {
        const auto [left, top, right, bottom] = readParenthesised<4>();
        return Value::adoptObject(
            new Rect(left->toInteger(), top->toInteger(), right->toInteger(), bottom->toInteger()));
    }

    Value parseRgb() {
        const auto [red, green, blue] = readParenthesised<3>();
        return Color::rgbValue(red->toInteger(), green->toInteger(), blue->toInteger());
    }

    Value parsePaletteIndex() {
        const auto [index] = readParenthesised<1>();
        return Color::paletteIndexValue(index->toInteger());
    }

    Value parseSprite() {
        Value result;
        if (peekToken() == kInteger) {
            nextToken();
            if (movie_) movie_->makeSpriteRef(result, currentToken_->toInteger());
            return result;
        }
        if (peekToken() != kOpenParen) return result;
        nextToken();
        nextToken();
        // The token just read may have no value of its own: the last one
        // that had one stands in for it.
        const Value channel = currentToken_;
        if (movie_) movie_->sprite(result, channel);
        if (nextToken() != kCloseParen) result.makeVoid();
        return result;
    }

    Value parseMember() {
        const bool parenthesised = peekToken() == kOpenParen;
        if (parenthesised) nextToken();
        nextToken();
        const Value member = currentToken_;
        const int32_t next = peekToken();
        if (next == kIdentifier && currentTokenIs("of")) {
            nextToken();
            if (peekToken() == kIdentifier && currentTokenIs("castlib")) {
                nextToken();
                if (peekToken() == kInteger) return parseCastLib(member, parenthesised);
            }
            return memberOf(member);
        }
        if (next != kComma) {
            if (parenthesised) nextToken();
            return memberOf(member);
        }
        nextToken();
        return parseCastLib(member, parenthesised);
    }

    Value parseCastLib(const Value& member, bool parenthesised) {
        nextToken();
        const Value castLib = currentToken_;
        if (parenthesised) nextToken();
        Value result;
        if (movie_) movie_->memberInCastLib(result, member, castLib);
        return result;
    }

    Value memberOf(const Value& member) {
        Value result;
        if (movie_) movie_->member(result, member);
        return result;
    }

    std::string_view text_;
    MovieContext* movie_;
    std::size_t position_ = 0;
    int32_t peekedToken_ = kEnd;
    bool peeked_ = false;
    // The value of the last token scanned that has one (a string, a name or
    // a number).
    Value currentToken_;
    int32_t depth_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

Value& valueFromString(Value& result, const Value& x) {
    if (x.ilk() != sym("string")) {
        result = x;
        return result;
    }
    // Held while it is read: result may be the only other holder of the text.
    const Value text = x;
    ValueParser parser(text.as<String>()->view(), movieContext());
    result = parser.parse();
    return result;
}

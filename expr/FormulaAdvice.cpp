/*
 * Recognises common slips in a formula, using the typed text and the engine's error message, and
 * words a one-line Russian cure for each. FormulaAdvice runs the detectors in a fixed order and
 * returns the first advice found. Checks on the typed text (Cyrillic letter, dropped character,
 * "**", foreign function names, missing "*") come before checks that read the message's last line,
 * which is the rest the engine could not read (decimal comma, unknown name, early end).
 * FirstDroppedCharacter walks the text as UTF-8 and serves both FormulaAdvice and
 * DroppedCharacterMessage.
 */
#include "expr/FormulaAdvice.h"

#include "expr/NodeOperations.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The empty rest that the engine quotes when an operand is missing at the end of the text.
constexpr std::string_view EmptyRestEnding = ":\r\n'";
// RefusedName reads only messages that open with this prefix.
constexpr std::string_view UnreadableStart =
    "Синтаксическая ошибка. Невозможно распознать выражение:";
// ForeignNameAdvice advises on log only when the engine's message starts with this prefix.
constexpr std::string_view TwoArgumentsMessageStart = "Ощибка в записи функции содержащей два";

// Only ASCII letters and the underscore count, so no byte of a multi-byte UTF-8 character is a
// letter and identifiers stop at them.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The first Cyrillic letter of Text (U+0400 … U+04FF, two bytes in UTF-8), as its bytes.
std::optional<std::string> FirstCyrillicLetter(std::string_view Text) {
    // Looks for a lead byte 0xD0..0xD3. The bound i + 1 < size keeps the two-byte substring inside
    // the text, so a lead byte in the last position is not taken.
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        if (lead == 0xD0 || lead == 0xD1 || lead == 0xD2 || lead == 0xD3)
            return std::string(Text.substr(i, 2));
    }
    return std::nullopt;
}

// The Latin letter a Cyrillic one is mistaken for, when it looks like one.
std::string_view LatinTwin(std::string_view Cyrillic) {
    // A linear search of a short table. A letter with no look-alike gets an empty view, and
    // CyrillicAdvice then gives only the general advice.
    static const std::pair<std::string_view, std::string_view> Twins[] = {
        {"а", "a"}, {"А", "A"}, {"в", "B"}, {"В", "B"}, {"е", "e"}, {"Е", "E"},
        {"к", "k"}, {"К", "K"}, {"м", "M"}, {"М", "M"}, {"н", "H"}, {"Н", "H"},
        {"о", "o"}, {"О", "O"}, {"р", "p"}, {"Р", "P"}, {"с", "c"}, {"С", "C"},
        {"т", "T"}, {"Т", "T"}, {"у", "y"}, {"У", "Y"}, {"х", "x"}, {"Х", "X"}};
    for (const auto& [cyrillic, latin] : Twins)
        if (cyrillic == Cyrillic) return latin;
    return {};
}

// With a twin, the advice names the Latin letter to type; without one, it only says that formulas
// are written in Latin letters.
std::string CyrillicAdvice(std::string_view Letter) {
    const std::string_view twin = LatinTwin(Letter);
    std::string text = "В формуле русская буква «" + std::string(Letter) + "»: ";
    if (twin.empty()) return text + "формулы пишутся латинскими буквами.";
    return text + "наберите латинскую «" + std::string(twin) + "» (формулы пишутся латиницей).";
}

// The identifiers of Text that stand before "(", in lower case.
std::vector<std::string> CalledNames(std::string_view Text) {
    std::vector<std::string> names;
    size_t i = 0;
    // An identifier starts at a letter and runs over letters and digits, and spaces before "(" are
    // skipped, so "log2 (x)" yields "log2". Scanning resumes at the identifier's end, and a digit
    // is never a start, so "2x(" yields "x".
    while (i < Text.size()) {
        if (!IsLetter(Text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < Text.size() && (IsLetter(Text[end]) || IsDigit(Text[end])))
            ++end;
        size_t next = end;
        while (next < Text.size() && Text[next] == ' ')
            ++next;
        if (next < Text.size() && Text[next] == '(') {
            std::string name(Text.substr(i, end - i));
            // Lower case lets the names compare exactly with the lower-case Renames table and with
            // "exp" and "log".
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            names.push_back(std::move(name));
        }
        i = end;
    }
    return names;
}

std::string ForeignNameAdvice(std::string_view Typed, std::string_view EngineMessage) {
    struct Rename {
        std::string_view Foreign;
        std::string_view Ours;
    };
    static const Rename Renames[] = {
        {"tan", "tg"},       {"cot", "ctg"},     {"atan", "arctg"},
        {"arctan", "arctg"}, {"acot", "arcctg"}, {"arccot", "arcctg"},
        {"asin", "arcsin"},  {"acos", "arccos"}, {"tanh", "sinh/cosh"}};
    // Names are tried in the order they were typed, and the first known one decides. For each name
    // the rename table is checked before exp and log.
    for (const std::string& name : CalledNames(Typed)) {
        for (const Rename& rename : Renames)
            if (name == rename.Foreign)
                return "Функция " + name + " здесь называется " + std::string(rename.Ours) + ".";
        if (name == "exp") return "Экспонента записывается как e^x: exp(x) здесь пишется e^(x).";
        // For log the advice is given only when the engine's message starts with
        // TwoArgumentsMessageStart; otherwise log gets no advice here.
        if (name == "log" && EngineMessage.starts_with(TwoArgumentsMessageStart))
            return "Натуральный логарифм здесь ln(x), десятичный lg(x); log(a; x) — логарифм x по "
                   "основанию a.";
    }
    return {};
}

// A decimal comma that the engine did not take (the system's separator is the point): the
// number with it, as the engine quotes the rest it could not read.
std::optional<std::string> RefusedDecimalComma(std::string_view EngineMessage) {
    // Only the last line, the rest the engine quotes, is searched; with no newline the whole
    // message is.
    const size_t line = EngineMessage.rfind('\n');
    const std::string_view rest =
        line == std::string_view::npos ? EngineMessage : EngineMessage.substr(line + 1);
    for (size_t i = 1; i + 1 < rest.size(); ++i) {
        // A comma counts only with a digit on each side. For the rest "2,5*x", the comma at 1
        // widens over digits to 0..2, and "2,5" is returned.
        if (rest[i] != ',' || !IsDigit(rest[i - 1]) || !IsDigit(rest[i + 1])) continue;
        size_t begin = i - 1, end = i + 1;
        while (begin > 0 && IsDigit(rest[begin - 1]))
            --begin;
        while (end < rest.size() && IsDigit(rest[end]))
            ++end;
        return std::string(rest.substr(begin, end - begin));
    }
    return std::nullopt;
}

// The place where a product lacks its "*": a digit directly before a letter or "(" (not an
// exponent as in 2e5), or ")" directly before a letter, a digit or "(".
std::optional<size_t> MissingMultiplication(std::string_view Text) {
    // Stops one short of the end because every pattern needs a next character. Returns the
    // position left of the first gap found.
    for (size_t i = 0; i + 1 < Text.size(); ++i) {
        const char c = Text[i];
        const char next = Text[i + 1];
        if (IsDigit(c)) {
            // A digit preceded, after any digits and points, by a letter belongs to a name, so
            // "log2(x)" is not flagged.
            const bool inName = [&] {
                size_t j = i;
                while (j > 0 && (IsDigit(Text[j - 1]) || Text[j - 1] == '.'))
                    --j;
                return j > 0 && IsLetter(Text[j - 1]);
            }();
            if (inName) continue;
            // Skips exponents: in "2e5" and "2e-5" a digit follows the e (after any sign), so
            // there is no gap. In "2ex" no digit follows, and the e is then taken as a factor at
            // position 0.
            if (next == 'e' || next == 'E') {
                const size_t k = i + 2 < Text.size() && (Text[i + 2] == '+' || Text[i + 2] == '-')
                                     ? i + 3
                                     : i + 2;
                if (k < Text.size() && IsDigit(Text[k])) continue;
            }
            if (IsLetter(next) || next == '(') return i;
        } else if (c == ')' && (IsLetter(next) || IsDigit(next) || next == '(')) {
            return i;
        }
    }
    return std::nullopt;
}

// The bracket pair's other end: from an opening bracket forwards, from a closing one backwards;
// the text's end or start when it has none.
size_t MatchingBracket(std::string_view Text, size_t Position) {
    // Depth counts the bracket at Position itself, so it returns to 0 exactly at its partner. When
    // it never does, the loop stops at the text's edge. A non-bracket at Position leaves depth 0
    // and is returned unchanged.
    const bool forward = Text[Position] == '(';
    int depth = 0;
    for (size_t i = Position;; forward ? ++i : --i) {
        if (Text[i] == '(') depth += forward ? 1 : -1;
        if (Text[i] == ')') depth += forward ? -1 : 1;
        if (depth == 0) return i;
        if (forward ? i + 1 == Text.size() : i == 0) return i;
    }
}

// The factors on both sides of the gap after Position, with "*" put in: «3*cos(x)», а не
// «3cos(x)».
std::string WithMultiplication(std::string_view Text, size_t Position) {
    // For ")", the left factor reaches back to the matching "(" and over a name before it. For
    // example, "sin(x)2" at 5 gives begin 0, so the result is "sin(x)*2».
    size_t begin = Position;
    if (Text[Position] == ')') {
        begin = MatchingBracket(Text, Position);
        while (begin > 0 && (IsLetter(Text[begin - 1]) || IsDigit(Text[begin - 1])))
            --begin;
    } else {
        while (begin > 0 && (IsDigit(Text[begin - 1]) || Text[begin - 1] == '.'))
            --begin;
    }
    // The right factor is a run of letters and digits plus a following bracket group. For
    // "3cos(x)" at 0, end walks "cos" to 4, then jumps past the ")" at 6 to 7, giving "3*cos(x)»,
    // а не «3cos(x)".
    size_t end = Position + 1;
    while (end < Text.size() && (IsLetter(Text[end]) || IsDigit(Text[end])))
        ++end;
    if (end < Text.size() && Text[end] == '(') end = MatchingBracket(Text, end) + 1;
    const std::string before(Text.substr(begin, Position + 1 - begin));
    const std::string after(Text.substr(Position + 1, end - Position - 1));
    // The caller wraps this in «…», so the inner guillemets close the corrected form and open the
    // typed one.
    return before + "*" + after + "», а не «" + before + after;
}

// The cure for a character the formula's filter drops; defined below.
std::string DroppedCharacterCure(std::string_view Character);

// The name the engine quotes alone as the rest it could not read (upper case), or none.
std::optional<std::string> RefusedName(std::string_view EngineMessage) {
    // The last line must be a non-empty run of letters and digits not led by a digit, so a number
    // or a rest with operators yields none. A message without a newline also yields none.
    if (!EngineMessage.starts_with(UnreadableStart)) return std::nullopt;
    const size_t line = EngineMessage.rfind('\n');
    if (line == std::string_view::npos) return std::nullopt;
    const std::string_view rest = EngineMessage.substr(line + 1);
    if (rest.empty() || IsDigit(rest[0])) return std::nullopt;
    for (char c : rest)
        if (!IsLetter(c) && !IsDigit(c)) return std::nullopt;
    return std::string(rest);
}

// The name as the user typed it (the engine quotes it in upper case), else in lower case.
std::string TypedSpelling(std::string_view Typed, const std::string& Upper) {
    const auto upper = [](char c) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    };
    // Only whole-word matches count: a candidate with a letter or digit on either side is skipped,
    // so "SIN" is not found inside "asin". The typed side is upper-cased for the comparison. When
    // no match is found, the fallback is lower case.
    for (size_t i = 0; i + Upper.size() <= Typed.size(); ++i) {
        if (i > 0 && (IsLetter(Typed[i - 1]) || IsDigit(Typed[i - 1]))) continue;
        const size_t end = i + Upper.size();
        if (end < Typed.size() && (IsLetter(Typed[end]) || IsDigit(Typed[end]))) continue;
        bool same = true;
        for (size_t k = 0; same && k < Upper.size(); ++k)
            same = upper(Typed[i + k]) == Upper[k];
        if (same) return std::string(Typed.substr(i, Upper.size()));
    }
    std::string lower = Upper;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A name the engine does not know: a function's argument without brackets ("sinx"), or a
// parameter not added yet.
std::string UnknownNameAdvice(std::string_view Typed, std::string_view EngineMessage) {
    const std::optional<std::string> name = RefusedName(EngineMessage);
    if (!name) return {};
    const std::string spelled = TypedSpelling(Typed, *name);
    size_t longest = 0;
    // Picks the longest function name that is a proper prefix of the quoted name, so "SINHX"
    // splits as sinh(x) rather than sin(hx). The comparison is case-sensitive against the table's
    // upper-case names.
    for (const TFunctionEntry& f : OneArgumentFunctions) {
        const std::string_view function(f.Name);
        if (function.size() > longest && name->size() > function.size() &&
            name->starts_with(function))
            longest = function.size();
    }
    // spelled always has the quoted name's length, whether it was found in the text or lowercased,
    // so longest slices it at the same place.
    if (longest != 0)
        return "Аргумент функции пишется в скобках: «" + spelled.substr(0, longest) + "(" +
               spelled.substr(longest) + ")», а не «" + spelled + "».";
    return "Имя «" + spelled +
           "» программе не известно. Если это параметр, добавьте его в окне «Параметры» "
           "(кнопка «Доб.»): формула нарисуется сама.";
}

} // namespace

std::string FormulaAdvice(std::string_view Typed, std::string_view EngineMessage) {
    // This comes first because FirstDroppedCharacter would also report a Cyrillic letter, with
    // less specific advice.
    if (auto letter = FirstCyrillicLetter(Typed)) return CyrillicAdvice(*letter);
    // The engine never saw the character, so its message is about what was left.
    if (auto character = FirstDroppedCharacter(Typed)) {
        const std::string cure = DroppedCharacterCure(*character);
        return "Знак «" + *character + "» не входит в формулы и пропущен." +
               (cure.empty() ? "" : " " + cure);
    }
    if (Typed.find("**") != std::string_view::npos)
        return "Степень записывается знаком ^: x^2, а не x**2.";
    if (std::string advice = ForeignNameAdvice(Typed, EngineMessage); !advice.empty())
        return advice;
    if (auto position = MissingMultiplication(Typed))
        return "Умножение пишется явно: «" + WithMultiplication(Typed, *position) + "».";
    if (auto number = RefusedDecimalComma(EngineMessage)) {
        std::string point = *number;
        // find always succeeds here: RefusedDecimalComma returns only text with a comma between
        // digits.
        point[point.find(',')] = '.';
        return "Дробная часть числа отделяется точкой: «" + point + "», а не «" + *number + "».";
    }
    if (std::string advice = UnknownNameAdvice(Typed, EngineMessage); !advice.empty())
        return advice;
    // The last resort, tried only when every more specific check has found nothing.
    if (EngineMessage.ends_with(EmptyRestEnding))
        return "Формула обрывается раньше времени: после последнего знака не хватает операнда.";
    // Empty means no slip was recognised, and ExplainedBuildError then adds no second line.
    return {};
}

std::string ExplainedBuildError(std::string_view Typed, std::string_view EngineMessage) {
    std::string text(EngineMessage);
    const std::string advice = FormulaAdvice(Typed, EngineMessage);
    if (!advice.empty()) text += "\n" + advice;
    return text;
}

namespace {

// The length of the UTF-8 sequence that starts with Lead, 0 for a byte that starts none.
size_t SequenceLength(unsigned char Lead) {
    // 0xC0, 0xC1, bytes above 0xF4 and continuation bytes 0x80..0xBF cannot lead a valid sequence,
    // so they give 0.
    if (Lead < 0x80) return 1;
    if (Lead >= 0xC2 && Lead <= 0xDF) return 2;
    if (Lead >= 0xE0 && Lead <= 0xEF) return 3;
    if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
    return 0;
}

// Letters here include the underscore through IsLetter.
bool KeptByFilter(char c) {
    return IsLetter(c) || IsDigit(c) ||
           std::string_view("()*+,-./;^").find(c) != std::string_view::npos;
}

// Spaces of every width count as blanks, as the ASCII ones do.
bool IsBlank(std::string_view Character) {
    static const std::string_view Blanks[] = {"\u00A0", "\u2007", "\u2009", "\u200A", "\u202F",
                                              "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
                                              "\u2008", "\u205F", "\u3000", "\uFEFF", "\u200B"};
    // A single byte is blank when it is a space, a control byte or 0x7F. Longer sequences are
    // compared whole against the list.
    if (Character.size() == 1) {
        const auto c = static_cast<unsigned char>(Character[0]);
        return c <= 0x20 || c == 0x7F;
    }
    for (std::string_view blank : Blanks)
        if (Character == blank) return true;
    return false;
}

std::string DroppedCharacterCure(std::string_view Character) {
    struct TCure {
        std::string_view Characters[4];
        std::string_view Text;
    };
    static const TCure Cures[] = {
        {{"\u00B2", "\u00B3", "\u00B9", "\u2074"}, "Степень записывается знаком ^: x^2."},
        {{"|"}, "Модуль записывается функцией abs: abs(x), а не |x|."},
        {{"\u2212", "\u2013", "\u2014"}, "Минус набирается знаком -."},
        {{"\u00D7", "\u00B7", "\u2219", "\u22C5"}, "Умножение набирается знаком *."},
        {{"\u00F7", ":"}, "Деление набирается знаком /."},
        {{"="}, "Введите только правую часть: x^2, а не y=x^2."},
        {{"[", "]", "{", "}"}, "В формулах только круглые скобки: ( )."},
        {{"\u221A"}, "Квадратный корень записывается функцией sqrt: sqrt(x)."},
        {{"\u03C0"}, "Число π записывается как pi."},
    };
    // Each cure has room for four characters, and the unused slots are empty views; the !c.empty()
    // test keeps them from matching.
    for (const TCure& cure : Cures)
        for (std::string_view c : cure.Characters)
            if (!c.empty() && c == Character) return std::string(cure.Text);
    return {};
}

} // namespace

std::optional<std::string> FirstDroppedCharacter(std::string_view Typed) {
    size_t i = 0;
    while (i < Typed.size()) {
        const auto lead = static_cast<unsigned char>(Typed[i]);
        size_t length = SequenceLength(lead);
        bool whole = length != 0 && i + length <= Typed.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(Typed[i + k]) & 0xC0) == 0x80;
        if (!whole) return std::string("\uFFFD");
        const std::string_view character = Typed.substr(i, length);
        i += length;
        // Kept single bytes are skipped first, so only dropped ASCII bytes and multi-byte
        // characters reach IsBlank. Blanks are skipped there, and the first other character is
        // returned.
        if (length == 1 && KeptByFilter(character[0])) continue;
        if (IsBlank(character)) continue;
        return std::string(character);
    }
    return std::nullopt;
}

// A Cyrillic letter gets CyrillicAdvice as its cure, and any other character gets its line from
// the cure table, if it has one.
std::string DroppedCharacterMessage(std::string_view Typed) {
    const std::optional<std::string> character = FirstDroppedCharacter(Typed);
    if (!character) return {};
    std::string text = "Знак «" + *character +
                       "» не входит в формулы: без него формула значила бы другое, поэтому "
                       "она не используется.";
    std::string cure = FirstCyrillicLetter(*character) ? CyrillicAdvice(*character)
                                                       : DroppedCharacterCure(*character);
    if (!cure.empty()) text += "\n" + cure;
    return text;
}

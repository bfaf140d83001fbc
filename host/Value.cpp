/*
 * Names the value types for log lines, parses method signatures and compares argument lists with
 * them. Parsing walks the text with one position, which readType moves past a type it accepts:
 * parameter types up to the closing parenthesis, then one result type that has to end the text.
 * argumentsMatch compares the parsed list with the alternatives the values hold. Failures come
 * back as an empty optional or false, with a reason in words for the log.
 */
#include "host/Value.h"

namespace host {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// type added later. The "?" after it serves values outside the enumeration.
const char* typeName(Type type) {
    switch (type) {
        case Type::None: return "void";
        case Type::Bool: return "boolean";
        case Type::Int: return "int";
        case Type::Long: return "long";
        case Type::Float: return "float";
        case Type::Double: return "double";
        case Type::String: return "String";
        case Type::Bytes: return "byte[]";
        case Type::StringArray: return "String[]";
    }
    return "?";
}

namespace {

// Includes the leading 'L' and the closing ';', so a class whose name merely starts the same way
// does not compare equal.
constexpr std::string_view kStringClass = "Ljava/lang/String;";

// Reads one type at `pos` and advances past it. `allowVoid` is true only for
// the result. Answers nothing (with the reason) for a malformed or
// unsupported type.
std::optional<Type> readType(std::string_view text, size_t& pos, bool allowVoid, std::string& error) {
    // Reached when a type is due but the text has ended, as in "()", which lacks a result. The
    // parameter loop in parse tests for the end itself before it calls.
    if (pos >= text.size()) {
        error = "type expected at the end";
        return std::nullopt;
    }
    char c = text[pos];
    switch (c) {
        case 'Z': ++pos; return Type::Bool;
        case 'I': ++pos; return Type::Int;
        case 'J': ++pos; return Type::Long;
        case 'F': ++pos; return Type::Float;
        case 'D': ++pos; return Type::Double;
        case 'V':
            // Letting this through would put Type::None into the parameter list, and an empty
            // value would then match it as an argument.
            if (!allowVoid) {
                error = "void parameter";
                return std::nullopt;
            }
            ++pos;
            return Type::None;
        case 'B':
        case 'C':
        case 'S':
            error = std::string("unsupported primitive type '") + c + "'";
            return std::nullopt;
        case 'L': {
            // In "(Ljava/lang/String;I)V" the class type starts at 1 and its ';' is at 18, so
            // `pos` moves to 19, the 'I'.
            size_t end = text.find(';', pos);
            if (end == std::string_view::npos) {
                error = "class type without ';'";
                return std::nullopt;
            }
            std::string_view cls = text.substr(pos, end + 1 - pos);
            if (cls != kStringClass) {
                error = "unsupported class type " + std::string(cls);
                return std::nullopt;
            }
            pos = end + 1;
            return Type::String;
        }
        case '[': {
            // With '[' as the last character, pos + 1 equals the size and substr gives an empty
            // view, so the text falls through to the error below instead of throwing.
            std::string_view rest = text.substr(pos + 1);
            if (!rest.empty() && rest[0] == 'B') {
                pos += 2;
                return Type::Bytes;
            }
            // substr is cut to what is left, so a text that ends too early compares unequal and is
            // not read past its end.
            if (rest.substr(0, kStringClass.size()) == kStringClass) {
                pos += 1 + kStringClass.size();
                return Type::StringArray;
            }
            error = "unsupported array type";
            return std::nullopt;
        }
        default:
            error = std::string("unknown type code '") + c + "'";
            return std::nullopt;
    }
}

}  // namespace

// For example "(Ljava/lang/String;I)V" gives params {String, Int} and result None, while "(I)"
// fails with "result: type expected at the end".
std::optional<Signature> Signature::parse(std::string_view text, std::string* errorOut) {
    std::string error;
    auto fail = [&](std::string why) -> std::optional<Signature> {
        if (errorOut) *errorOut = std::move(why);
        return std::nullopt;
    };
    if (text.empty() || text[0] != '(') return fail("must start with '('");
    Signature sig;
    sig.text = std::string(text);
    size_t pos = 1;
    while (true) {
        if (pos >= text.size()) return fail("missing ')'");
        if (text[pos] == ')') break;
        std::optional<Type> t = readType(text, pos, false, error);
        if (!t) return fail(error);
        sig.params.push_back(*t);
    }
    ++pos;  // past ')'
    std::optional<Type> result = readType(text, pos, true, error);
    if (!result) return fail("result: " + error);
    // In "()VI" the void result is read at 2 and `pos` stops at 3, short of the size 4, so the
    // text is refused.
    if (pos != text.size()) return fail("characters after the result type");
    sig.result = *result;
    return sig;
}

bool argumentsMatch(const Signature& signature, const std::vector<Value>& args, std::string* error) {
    if (args.size() != signature.params.size()) {
        if (error)
            *error = std::to_string(args.size()) + " argument(s) given, " + std::to_string(signature.params.size()) +
                     " expected";
        return false;
    }
    // Stops at the first mismatch and counts from 1 in the message: an int32_t given for a 'J'
    // parameter reads "argument 1 is int, expected long".
    for (size_t i = 0; i < args.size(); ++i) {
        Type given = typeOf(args[i]);
        if (given != signature.params[i]) {
            // An empty value is worded as "null" here, because typeName would call it "void",
            // which says nothing useful about an argument.
            if (error)
                *error = "argument " + std::to_string(i + 1) + " is " +
                         (given == Type::None ? std::string("null") : typeName(given)) + ", expected " +
                         typeName(signature.params[i]);
            return false;
        }
    }
    return true;
}

}  // namespace host

// Typed values passed to and from host methods, and the method signatures
// that describe them.
//
// A host method is named by its class path, its name and a signature in the
// Java native-interface notation, for example "(Ljava/lang/String;I)V". Only
// the types the game exchanges with its host are supported:
//
//   Z boolean -> bool          I int   -> int32_t     J long -> int64_t
//   F float   -> float         D double -> double     V void (results only)
//   Ljava/lang/String;  -> std::string (UTF-8)
//   [B                  -> Bytes
//   [Ljava/lang/String; -> StringArray
//
// Every other type (byte, char, short, other classes, other arrays) is
// rejected by the parser, so a call that uses one is never made.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

using Bytes = std::vector<uint8_t>;
using StringArray = std::vector<std::string>;

// The alternatives are in the order of `Type`. The empty alternative is a
// void result, or a null object (String, byte[], String[]) answered by the host.
using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Bytes, StringArray>;

enum class Type : uint8_t { None, Bool, Int, Long, Float, Double, String, Bytes, StringArray };

inline Type typeOf(const Value& value) { return static_cast<Type>(value.index()); }

// The Java name of a type, for log lines: "void", "boolean", "int", "long",
// "float", "double", "String", "byte[]", "String[]".
const char* typeName(Type type);

// True for the types that are Java objects and may therefore be null.
inline bool isObjectType(Type type) {
    return type == Type::String || type == Type::Bytes || type == Type::StringArray;
}

struct Signature {
    std::string text;          // as given, e.g. "(Ljava/lang/String;I)V"
    std::vector<Type> params;  // in argument order; never None
    Type result = Type::None;  // None for a void method

    // Parses a signature. Answers nothing for a malformed or unsupported one
    // and then puts the reason into `error` when given.
    static std::optional<Signature> parse(std::string_view text, std::string* error = nullptr);
};

// Checks `args` against the parameter list: the count and each type must
// match exactly (no conversions; null is not accepted for an object
// parameter). On a mismatch answers false and puts the reason into `error`.
bool argumentsMatch(const Signature& signature, const std::vector<Value>& args, std::string* error = nullptr);

}  // namespace host

/*
 * Checks how a JNI-style method signature is turned into parameter types and a result type, and
 * how call arguments are compared with them. Signature::parse() returns an empty optional and
 * fills in an error text when it cannot read the signature. argumentsMatch() returns false with a
 * reason that names the first mismatch. Most cases sit in tables, and the failure messages carry
 * the row's text so that a failing row can be found.
 */
#include <gtest/gtest.h>

#include "host/Value.h"

using host::Signature;
using host::Type;
using host::Value;

namespace {

// One row of the table below: the signature text and the types it must give, with Type::None
// standing for a void result.
struct GoodCase {
    const char* text;
    std::vector<Type> params;
    Type result;
};

TEST(Signature, ParsesTheSupportedTypes) {
    // A class name runs from L to its semicolon, while primitives are one letter. So
    // (Ljava/lang/String;IF)V reads as String, then Int for I, then Float for F, with a void
    // result.
    const GoodCase cases[] = {
        {"()V", {}, Type::None},
        {"()Z", {}, Type::Bool},
        {"()J", {}, Type::Long},
        {"(F)V", {Type::Float}, Type::None},
        {"(D)D", {Type::Double}, Type::Double},
        {"(II)V", {Type::Int, Type::Int}, Type::None},
        {"(Ljava/lang/String;I)V", {Type::String, Type::Int}, Type::None},
        {"(Ljava/lang/String;[B)Ljava/lang/String;", {Type::String, Type::Bytes}, Type::String},
        {"([Ljava/lang/String;)V", {Type::StringArray}, Type::None},
        {"(Ljava/lang/String;Ljava/lang/String;IZ)V", {Type::String, Type::String, Type::Int, Type::Bool}, Type::None},
        {"(Ljava/lang/String;IF)V", {Type::String, Type::Int, Type::Float}, Type::None},
        {"()[B", {}, Type::Bytes},
        {"()[Ljava/lang/String;", {}, Type::StringArray},
    };
    for (const GoodCase& c : cases) {
        std::string error;
        std::optional<Signature> sig = Signature::parse(c.text, &error);
        // The optional must hold a signature before the lines below read through it, and the
        // parser's error says why it does not.
        ASSERT_TRUE(sig) << c.text << ": " << error;
        EXPECT_EQ(sig->text, c.text);
        EXPECT_EQ(sig->params, c.params) << c.text;
        EXPECT_EQ(sig->result, c.result) << c.text;
    }
}

TEST(Signature, RejectsMalformedAndUnsupportedSignatures) {
    // The whole text has to fit: a second V or a trailing space after a valid signature is
    // refused. V is good only as a result, so (V)V fails as well.
    const char* cases[] = {
        "",
        "V",
        "()",
        "(",
        "(I",
        "(I)",
        "()VV",
        "()V ",
        "(V)V",
        "(Q)V",
        "(Ljava/lang/String)V",             // no ';' before ')'
        "(Ljava/lang/String",               // no ';' at all
        "()Ljava/lang/Object;",             // other classes
        "(Ljava/lang/Integer;)V",
        "(Ljava/lang/StringX;)V",
        "(B)V", "(C)V", "(S)V",             // no value type for these
        "([I)V", "([[B)V", "([Ljava/lang/Object;)V", "([)V",
        "(I)X",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(Signature::parse(text, &error)) << '"' << text << '"';
        // A refusal must also give a reason, since callers put it in the log.
        EXPECT_FALSE(error.empty()) << '"' << text << '"';
    }
}

TEST(Signature, ArgumentsMustMatchInCountAndTypeExactly) {
    // Dereferenced without a check because this text uses only types that the parsing test above
    // covers.
    Signature sig = *Signature::parse("(Ljava/lang/String;IZ)V");
    std::string error;
    EXPECT_TRUE(host::argumentsMatch(sig, {"title", 10, true}, &error)) << error;

    struct Case {
        std::vector<Value> args;
        const char* reason;
    };
    // Nothing is converted: a long 10 is not an int, and an int 1 is not a boolean. When the count
    // is wrong, only the count is reported. The last row has two arguments swapped, and the reason
    // names only the first of them.
    const Case cases[] = {
        {{"title", 10}, "2 argument(s) given, 3 expected"},
        {{"title", 10, true, 1}, "4 argument(s) given, 3 expected"},
        {{"title", int64_t{10}, true}, "argument 2 is long, expected int"},
        {{"title", 10, 1}, "argument 3 is int, expected boolean"},
        {{std::monostate{}, 10, true}, "argument 1 is null, expected String"},
        {{10, "title", true}, "argument 1 is int, expected String"},
    };
    for (const Case& c : cases) {
        // Clearing the text keeps a reason left by the previous row from passing for this one.
        error.clear();
        EXPECT_FALSE(host::argumentsMatch(sig, c.args, &error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

// A literal is a pointer to char, and C++ turns pointers into bool without being asked, so a
// variant with a bool member could silently store true instead of the text.
TEST(Value, TextLiteralsBecomeStrings) {
    // A string literal must not turn into a boolean.
    Value v = "abc";
    EXPECT_EQ(host::typeOf(v), Type::String);
    // Checks the text as well as the type, so the characters themselves must have been stored.
    EXPECT_EQ(std::get<std::string>(v), "abc");
}

}  // namespace

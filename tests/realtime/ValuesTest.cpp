// The realtime layer's values: every type a parameter or property carries,
// type-sensitive equality, text rendering for log lines, and the strict
// decoder that rejects anything that does not match its bytes.
#include <gtest/gtest.h>

#include "TestClient.h"
#include "realtime/Codec.h"

namespace {

using namespace ExitGames::Common;
using ExitGames::Photon::EventData;
using ExitGames::Photon::OperationRequest;
using ExitGames::Photon::OperationResponse;
using ExitGames::Photon::Parameters;
namespace codec = realtime::codec;

// Sends values through the binary codec and back and checks that type, content and text form
// survive, then feeds the decoder damaged bytes that it must refuse. The round-trip helper encodes
// a value, decodes exactly those bytes and returns the result; a decoding failure is recorded but
// does not stop the test, so the caller's comparison still runs. A sample table and a sample
// response frame are built by helpers and reused, and some expectations depend on the order in
// which the table is filled.
Object roundTrip(const Object& value) {
    std::vector<uint8_t> bytes;
    codec::writeObject(bytes, value);
    Object back;
    std::string error;
    EXPECT_TRUE(codec::readObject(bytes.data(), bytes.size(), back, &error)) << error;
    return back;
}

// Mixes nByte and text keys and ends with a key whose value is null. The order of the puts
// matters: the text rendering lists the entries in it, and a later test expects "bt" at index 2.
Hashtable sampleTable() {
    Hashtable t;
    // The casts choose the key type. A plain 255 would be an int key, which is a different key
    // here.
    t.put(static_cast<nByte>(255), static_cast<nByte>(4));
    t.put(static_cast<nByte>(253), false);
    t.put(L"bt", 2);
    t.put(L"gameOptions", JString(L"{\"maps\":[1,2]}"));
    t.put(L"gone");
    return t;
}

TEST(RealtimeValues, EveryParameterTypeSurvivesTheEncodingAndRendersAsText) {
    const nByte bytes[] = {'P', 1, 255};
    const int ints[] = {1, 3, 5};
    const bool bools[] = {true, false};
    const JString names[] = {L"eu", L"\u4e2d\u6587"};
    Dictionary<nByte, bool> flags;
    flags.put(211, true);
    Dictionary<JString, Object> stepData;
    stepData.put(L"next", ValueObject<int>(7));
    Hashtable nested = sampleTable();
    Hashtable actors;
    actors.put(1, nested);

    // A null text or typed skips that rendering check; the value still has to survive the round
    // trip.
    struct Case {
        Object value;
        const wchar_t* text;
        const wchar_t* typed;
    };
    // The numbers are picked to show loss: 200 would turn negative as a signed byte, -70000 does
    // not fit 16 bits and 1LL << 40 does not fit 32. 1.5 and -0.25 are exact in binary, so their
    // text has no rounding.
    const Case cases[] = {
        {Object(), L"null", L"null"},
        {ValueObject<nByte>(200), L"200", L"200(nByte)"},
        {ValueObject<bool>(true), L"true", L"true(bool)"},
        {ValueObject<short>(-2), L"-2", L"-2(short)"},
        {ValueObject<int>(-70000), L"-70000", L"-70000(int)"},
        {ValueObject<int64_t>(1LL << 40), L"1099511627776", L"1099511627776(int64)"},
        {ValueObject<float>(1.5f), L"1.5", L"1.5(float)"},
        {ValueObject<double>(-0.25), L"-0.25", L"-0.25(double)"},
        {ValueObject<JString>(L"caf\u00e9"), L"\"caf\u00e9\"", L"\"caf\u00e9\"(JString)"},
        {ValueObject<nByte*>(bytes, 3), L"[80, 1, 255]", L"[80, 1, 255](nByte[])"},
        {ValueObject<int*>(ints, 3), L"[1, 3, 5]", L"[1, 3, 5](int[])"},
        {ValueObject<bool*>(bools, 2), L"[true, false]", L"[true, false](bool[])"},
        {ValueObject<JString*>(names, 2), L"[\"eu\", \"\u4e2d\u6587\"]", L"[\"eu\", \"\u4e2d\u6587\"](JString[])"},
        {ValueObject<Hashtable>(actors), nullptr, nullptr},
        {ValueObject<Dictionary<nByte, bool>>(flags), L"{211=true}", L"{211(nByte)=true(bool)}"},
        {ValueObject<Dictionary<JString, Object>>(stepData), L"{\"next\"=7}", L"{\"next\"(JString)=7(int)}"},
    };
    for (const Case& c : cases) {
        Object back = roundTrip(c.value);
        EXPECT_EQ(back, c.value) << c.value.toString(true).UTF8Representation();
        // The type is compared on its own too, so a change of type is reported as such.
        EXPECT_EQ(back.getType(), c.value.getType());
        if (c.text) {
            EXPECT_EQ(back.toString(), JString(c.text));
        }
        if (c.typed) {
            EXPECT_EQ(back.toString(true), JString(c.typed));
        }
    }
    // Entries come out in insertion order, and quotes inside a text are not escaped. The result is
    // for reading and cannot be parsed back reliably.
    EXPECT_EQ(sampleTable().toString(true),
              JString(L"{255(nByte)=4(nByte), 253(nByte)=false(bool), \"bt\"(JString)=2(int), "
                      L"\"gameOptions\"(JString)=\"{\"maps\":[1,2]}\"(JString), \"gone\"(JString)=null}"));
}

TEST(RealtimeValues, EqualityAndLookupAreTypeSensitive) {
    Hashtable t;
    t.put(L"bt", 1);
    EXPECT_NE(ValueObject<int>(1), ValueObject<nByte>(1));
    EXPECT_NE(ValueObject<int>(1), ValueObject<JString>(L"1"));
    EXPECT_NE(t.getValue(L"bt"), nullptr);
    EXPECT_EQ(t.getValue(static_cast<nByte>(1)), nullptr);

    Hashtable same;
    same.put(L"bt", 1);
    Hashtable text;
    text.put(L"bt", JString(L"1"));
    EXPECT_EQ(t, same);
    // Same key, but int 1 against text "1": tables differ when only the type of a value differs.
    EXPECT_NE(t, text);

    // Order does not matter; a replaced value keeps its place.
    Hashtable a = sampleTable(), b;
    // The cast to int is needed because the size is unsigned; with an unsigned index, i >= 0 would
    // hold forever. The 5 entries are copied from index 4 down to 0.
    for (int i = static_cast<int>(a.getSize()) - 1; i >= 0; --i) b.put(a.getKeyAt(i), a.getValueAt(i));
    EXPECT_EQ(a, b);
    a.put(L"bt", 3);
    EXPECT_EQ(a.getKeyAt(2), ValueObject<JString>(L"bt"));
    EXPECT_EQ(ValueObject<int>(*a.getValue(L"bt")).getDataCopy(), 3);

    // Many keys go through the hash index.
    Hashtable big;
    for (int i = 0; i < 300; ++i) big.put(i, i * 2);
    // After one removal 299 keys are left, and a key behind the removed one must still be found:
    // 299 maps to 598.
    big.remove(7);
    EXPECT_EQ(big.getSize(), 299u);
    EXPECT_EQ(big.getValue(7), nullptr);
    EXPECT_EQ(ValueObject<int>(*big.getValue(299)).getDataCopy(), 598);
}

TEST(RealtimeValues, TypedViewsAndDictionariesKeepToTheirTypes) {
    const nByte grid[] = {1, 2, 3, 4, 5, 6};
    // The sizes {2, 3} multiply to the 6 elements of the grid; getSize(1) is the inner size, 3.
    ValueObject<nByte*> twoByThree(grid, std::vector<int>{2, 3});
    EXPECT_EQ(twoByThree.getDimensions(), 2u);
    EXPECT_EQ(twoByThree.getSize(1), 3);
    EXPECT_EQ(twoByThree.toString(), JString(L"[[1, 2, 3], [4, 5, 6]]"));
    EXPECT_EQ(roundTrip(twoByThree), twoByThree);
    // A byte array view of a text, or a text view of an array, is null.
    EXPECT_TRUE(ValueObject<nByte*>(ValueObject<JString>(L"x")).isNull());
    EXPECT_TRUE(ValueObject<JString>(twoByThree).isNull());
    // No conversion between number types: an int view of an nByte 3 holds no value, and
    // getDataCopy gives 0.
    EXPECT_EQ(ValueObject<int>(ValueObject<nByte>(3)).getDataCopy(), 0);

    Dictionary<nByte, bool> d;
    // The first call has the wrong key type, the second the wrong value type. Both are reported by
    // the return value, and the typed put below takes the literal 1 as an nByte.
    EXPECT_FALSE(d.putObject(ValueObject<int>(1), ValueObject<bool>(true)));
    EXPECT_FALSE(d.putObject(ValueObject<nByte>(1), ValueObject<int>(1)));
    d.put(1, true);
    // getValue returns a pointer that is null for a missing key, so this must be a fatal check
    // before the dereference.
    ASSERT_NE(d.getValue(1), nullptr);
    EXPECT_TRUE(*d.getValue(1));
    Object wrapped = ValueObject<Dictionary<nByte, bool>>(d);
    using Flags = Dictionary<nByte, bool>;
    using StepData = Dictionary<JString, Object>;
    EXPECT_EQ(ValueObject<Flags>(wrapped).getDataCopy(), d);
    // Both key and value type must match for a dictionary view; otherwise it is null.
    EXPECT_TRUE(ValueObject<StepData>(wrapped).isNull());
}

TEST(RealtimeValues, TextsConvertToAndFromUtf8) {
    JString mixed("Spieler \u00fc \u4e2d\u6587 \U0001F600");
    // Characters are counted, not bytes: 8 for "Spieler " with its space, 1 for the umlaut, 1
    // space, 2 Chinese characters, 1 space and 1 emoji make 14, while the UTF-8 form takes 22
    // bytes.
    EXPECT_EQ(mixed.length(), 14u);
    EXPECT_EQ(JString(mixed.UTF8Representation()), mixed);
    // Broken input becomes replacement characters, never a crash.
    EXPECT_EQ(JString::fromUTF8("a\xC3", 2), JString(L"a\uFFFD"));
    // The left operand is already a JString, so + 5058 appends the decimal digits.
    EXPECT_EQ(JString(JString(L"ns.example") + L":" + 5058), JString(L"ns.example:5058"));
    EXPECT_EQ(JString(L"a-b-c").replace(L"-", L""), JString(L"abc"));
    EXPECT_EQ(JString(L"host:1").indexOf(L':'), 4);
}

// Holds a table, a text array and a byte array besides the message, so cutting the frame at
// different lengths breaks off inside different kinds of value.
std::vector<uint8_t> sampleFrame() {
    Parameters p;
    p.put(245, ValueObject<Hashtable>(sampleTable()));
    const JString names[] = {L"rn", L"bt"};
    p.put(250, ValueObject<JString*>(names, 2));
    const nByte payload[] = {'B', 3, 4};
    p.put(244, ValueObject<nByte*>(payload, 3));
    return codec::encodeResponse(OperationResponse(226, 32765, L"full", p));
}

TEST(RealtimeCodec, FramesRoundTripAndEveryTruncationIsRejected) {
    std::vector<uint8_t> frame = sampleFrame();
    codec::Frame decoded;
    ASSERT_TRUE(codec::decodeFrame(frame.data(), frame.size(), decoded));
    EXPECT_EQ(decoded.kind, codec::FrameKind::Response);
    EXPECT_EQ(decoded.code, 226);
    EXPECT_EQ(decoded.returnCode, 32765);
    EXPECT_EQ(decoded.debugMessage, JString(L"full"));
    EXPECT_EQ(decoded.toResponse().getParameterForCode(245), ValueObject<Hashtable>(sampleTable()));
    // Asking for a parameter that is absent gives a null Object, not an error.
    EXPECT_TRUE(decoded.toResponse().getParameterForCode(1).isNull());

    // The bytes beyond n are still there and valid, so a decoder that read past the given size
    // would succeed and be caught here.
    for (size_t n = 0; n < frame.size(); ++n) {
        codec::Frame f;
        std::string error;
        EXPECT_FALSE(codec::decodeFrame(frame.data(), n, f, &error)) << "prefix of " << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> longer = frame;
    longer.push_back(0);
    std::string error;
    EXPECT_FALSE(codec::decodeFrame(longer.data(), longer.size(), decoded, &error));
    EXPECT_NE(error.find("trailing"), std::string::npos);
}

TEST(RealtimeCodec, MalformedValuesAreRejectedWhole) {
    // Hand-made values: tag, then payload (see realtime/Encoding.md).
    std::vector<uint8_t> deep;
    // Each turn adds 7 bytes: a table with one entry, key nByte 1, whose value is the next table.
    // With the final null the 281 bytes are well formed, so only the depth limit can refuse them.
    for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {'h', 0, 0, 0, 1, 'b', 1});
    deep.push_back('*');
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Sizes are four bytes, high byte first. The text case claims 9 bytes and has 2; the int array
    // claims 1048576 elements, 4194304 bytes, and has 4. The array with 9 dimensions is complete,
    // with nine sizes of 1 and one element, so only the limit on dimensions can refuse it.
    const Case cases[] = {
        {"empty input", {}},
        {"unknown tag", {'Q'}},
        {"bool other than 0 or 1", {'o', 2}},
        {"text longer than the input", {'s', 0, 0, 0, 9, 'a', 'b'}},
        {"invalid UTF-8", {'s', 0, 0, 0, 2, 0xC3, 0x28}},
        {"overlong UTF-8", {'s', 0, 0, 0, 2, 0xC0, 0xAF}},
        {"table count beyond the input", {'h', 0x7F, 0xFF, 0xFF, 0xFF}},
        {"null table key", {'h', 0, 0, 0, 1, '*', 'b', 1}},
        {"duplicate table key", {'h', 0, 0, 0, 2, 'b', 1, 'b', 1, 'b', 1, 'b', 2}},
        {"array with 0 dimensions", {'y', 'b', 0}},
        {"array with 9 dimensions", {'y', 'b', 9, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"array of null elements", {'y', '*', 1, 0, 0, 0, 1}},
        {"int array larger than the input", {'y', 'i', 1, 0, 0x10, 0, 0, 0, 0, 0, 1}},
        {"array whose sizes overflow", {'y', 'b', 2, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}},
        {"dictionary value of the wrong type", {'D', 'b', 'o', 0, 0, 0, 1, 'b', 1, 'i', 0, 0, 0, 1}},
        {"dictionary of null key type", {'D', '*', 'z', 0, 0, 0, 0}},
        {"nesting deeper than allowed", deep},
        {"trailing bytes", {'b', 1, 2}},
    };
    for (const Case& c : cases) {
        // Starts from a known value so that a decoder which writes its output before it has
        // checked the input is noticed.
        Object value = ValueObject<int>(42);
        std::string error;
        EXPECT_FALSE(codec::readObject(c.bytes.data(), c.bytes.size(), value, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(value, ValueObject<int>(42)) << c.what << ": a rejected value changes nothing";
    }
    // Frames: unknown kind, duplicate parameter, a count of parameters beyond the input.
    const std::vector<std::vector<uint8_t>> frames = {
        {9},
        {1, 226, 0, 2, 255, 's', 0, 0, 0, 0, 255, 's', 0, 0, 0, 0},
        {3, 0, 0xFF, 0xFF},
        {2, 226, 0, 0, 0, 0, 'i', 0, 0, 0, 0, 0, 0},
    };
    // The second frame announces 2 parameters and gives code 255 twice, each with an empty text.
    // The third announces 65535 and ends there.
    for (const auto& f : frames) {
        codec::Frame decoded;
        EXPECT_FALSE(codec::decodeFrame(f.data(), f.size(), decoded));
    }
}

}  // namespace

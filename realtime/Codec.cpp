/*
 * Turns Photon values and messages into big-endian bytes and back again. Writing goes through
 * writeTagged, which puts a type tag, then the payload, and recurses into tables, dictionaries and
 * arrays, with all output appended to one vector. Reading goes through a Reader, a cursor that
 * remembers its first error, while its methods return false to unwind the recursion. Each decode
 * ends in finish, which also rejects leftover bytes and hands out the reason. The two halves
 * mirror each other byte for byte, so a change to the layout in one needs the same change in the
 * other.
 */
#include "realtime/Codec.h"

#include <cstring>

namespace realtime {
namespace codec {

using ExitGames::Common::DictionaryBase;
using ExitGames::Common::Hashtable;
using ExitGames::Common::JString;
using ExitGames::Common::Object;
namespace TypeCode = ExitGames::Common::TypeCode;

namespace {

// Stands where a type code would stand, so Reader::tagged tests for it before it checks the byte
// as a type code.
constexpr nByte kArrayTag = 'y';

// ---- writing ----

void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
// High byte first: 0x1234 is written as 12 34, which Reader::u16 puts back together.
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
// The length prefix counts UTF-8 bytes, not characters, and no terminator follows: "é" becomes 00
// 00 00 02 C3 A9.
void putString(std::vector<uint8_t>& out, const JString& s) {
    std::string utf8 = s.UTF8Representation();
    putU32(out, static_cast<uint32_t>(utf8.size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
}

// Declared early because containers write their entries through writeTagged, which in turn calls
// the container writers.
void writeTagged(std::vector<uint8_t>& out, const Object& value);

// Keys and values alternate after the count, in the table's iteration order; nothing is sorted
// here.
void writeTable(std::vector<uint8_t>& out, const Hashtable& table) {
    putU32(out, table.getSize());
    for (const auto& entry : table) {
        writeTagged(out, entry.first);
        writeTagged(out, entry.second);
    }
}

// The two declared types come before the count so that an empty dictionary keeps them and the
// reader can construct it before the first entry. Entries still carry their own tags.
void writeDictionary(std::vector<uint8_t>& out, const DictionaryBase& dictionary) {
    putU8(out, dictionary.getKeyType());
    putU8(out, dictionary.getValueType());
    putU32(out, dictionary.getSize());
    for (const auto& entry : dictionary) {
        writeTagged(out, entry.first);
        writeTagged(out, entry.second);
    }
}

// Writes the elements back to back through `put`, without tags. Testing `items` in the loop
// condition keeps a null address from being read.
template <class T>
void writeElements(std::vector<uint8_t>& out, const Object& value, void (*put)(std::vector<uint8_t>&, const T&)) {
    const T* items = value.getArrayAddress<T>();
    size_t n = value.getElementCount();
    for (size_t i = 0; i < n && items; ++i) put(out, items[i]);
}

// The element type is written once, then the dimension count and one 32-bit size per dimension,
// then the bare elements. An int array {1, 2} takes 3 + 4 + 8 = 15 bytes: three header bytes, one
// size and two values.
void writeArray(std::vector<uint8_t>& out, const Object& value) {
    putU8(out, kArrayTag);
    putU8(out, value.getType());
    putU8(out, static_cast<uint8_t>(value.getDimensions()));
    for (int size : value.getSizes()) putU32(out, static_cast<uint32_t>(size));
    switch (value.getType()) {
        case TypeCode::BYTE: {
            const nByte* items = value.getArrayAddress<nByte>();
            // Bytes need no reordering, so the block is copied in one go instead of through
            // writeElements.
            if (items) out.insert(out.end(), items, items + value.getElementCount());
            break;
        }
        case TypeCode::BOOLEAN:
            writeElements<bool>(out, value, [](std::vector<uint8_t>& o, const bool& v) { putU8(o, v ? 1 : 0); });
            break;
        case TypeCode::SHORT:
            writeElements<short>(out, value, [](std::vector<uint8_t>& o, const short& v) { putU16(o, static_cast<uint16_t>(v)); });
            break;
        case TypeCode::INTEGER:
            writeElements<int>(out, value, [](std::vector<uint8_t>& o, const int& v) { putU32(o, static_cast<uint32_t>(v)); });
            break;
        case TypeCode::LONG:
            writeElements<int64_t>(out, value, [](std::vector<uint8_t>& o, const int64_t& v) { putU64(o, static_cast<uint64_t>(v)); });
            break;
        case TypeCode::FLOAT:
            writeElements<float>(out, value, [](std::vector<uint8_t>& o, const float& v) {
                uint32_t bits;
                // Copies the bit pattern; a cast to an integer would turn 1.5 into 1. The value
                // 1.0f goes out as 3F 80 00 00.
                std::memcpy(&bits, &v, 4);
                putU32(o, bits);
            });
            break;
        case TypeCode::DOUBLE:
            writeElements<double>(out, value, [](std::vector<uint8_t>& o, const double& v) {
                uint64_t bits;
                std::memcpy(&bits, &v, 8);
                putU64(o, bits);
            });
            break;
        case TypeCode::STRING:
            writeElements<JString>(out, value, [](std::vector<uint8_t>& o, const JString& v) { putString(o, v); });
            break;
        case TypeCode::HASHTABLE:
            writeElements<Hashtable>(out, value, [](std::vector<uint8_t>& o, const Hashtable& v) { writeTable(o, v); });
            break;
        case TypeCode::DICTIONARY:
            writeElements<DictionaryBase>(out, value,
                                          [](std::vector<uint8_t>& o, const DictionaryBase& v) { writeDictionary(o, v); });
            break;
        // Elements of an object array may differ in type, so each one goes out with its own tag,
        // unlike in the other arrays.
        case TypeCode::OBJECT:
            writeElements<Object>(out, value, [](std::vector<uint8_t>& o, const Object& v) { writeTagged(o, v); });
            break;
        default:
            break;
    }
}

void writeTagged(std::vector<uint8_t>& out, const Object& value) {
    // Must come before the switch: for an array getType gives the element type, so an int array
    // would otherwise be written as a single int.
    if (value.isArray()) {
        writeArray(out, value);
        return;
    }
    putU8(out, value.getType());
    switch (value.getType()) {
        case TypeCode::BYTE: putU8(out, *value.getValueAddress<nByte>()); break;
        case TypeCode::BOOLEAN: putU8(out, *value.getValueAddress<bool>() ? 1 : 0); break;
        case TypeCode::SHORT: putU16(out, static_cast<uint16_t>(*value.getValueAddress<short>())); break;
        case TypeCode::INTEGER: putU32(out, static_cast<uint32_t>(*value.getValueAddress<int>())); break;
        case TypeCode::LONG: putU64(out, static_cast<uint64_t>(*value.getValueAddress<int64_t>())); break;
        case TypeCode::FLOAT: {
            uint32_t bits;
            std::memcpy(&bits, value.getValueAddress<float>(), 4);
            putU32(out, bits);
            break;
        }
        case TypeCode::DOUBLE: {
            uint64_t bits;
            std::memcpy(&bits, value.getValueAddress<double>(), 8);
            putU64(out, bits);
            break;
        }
        case TypeCode::STRING: putString(out, *value.getValueAddress<JString>()); break;
        case TypeCode::HASHTABLE: writeTable(out, *value.getValueAddress<Hashtable>()); break;
        case TypeCode::DICTIONARY: writeDictionary(out, *value.getValueAddress<DictionaryBase>()); break;
        default: break;  // null: the tag alone
    }
}

// Keys are bare bytes without a tag, and the count has 16 bits. One parameter with code 5 and the
// int 7 takes 8 bytes: 00 01, 05, the type tag, 00 00 00 07.
void writeParameters(std::vector<uint8_t>& out, const ExitGames::Photon::Parameters& parameters) {
    putU16(out, static_cast<uint16_t>(parameters.getSize()));
    for (const auto& entry : parameters) {
        putU8(out, *entry.first.getValueAddress<nByte>());
        writeTagged(out, entry.second);
    }
}

// ---- reading ----

// The smallest number of bytes one element of each type takes.
size_t minimumSize(nByte type) {
    // Reader::array divides the remaining input by this figure, so it must not be zero, nor larger
    // than the shortest real encoding, or valid input would be rejected. When an encoding changes,
    // change its entry here too.
    switch (type) {
        case TypeCode::BYTE:
        case TypeCode::BOOLEAN:
        case TypeCode::OBJECT: return 1;
        case TypeCode::SHORT: return 2;
        case TypeCode::INTEGER:
        case TypeCode::FLOAT:
        case TypeCode::STRING:
        // An empty string or table is just its 32-bit count.
        case TypeCode::HASHTABLE: return 4;
        case TypeCode::LONG:
        case TypeCode::DOUBLE: return 8;
        // Two type bytes and a 32-bit count, as writeDictionary puts them for an empty dictionary.
        case TypeCode::DICTIONARY: return 6;
        default: return 1;
    }
}

// Takes the sequence length from the lead byte, gathers the code point from the continuation bytes
// and then checks its range. For C3 A9 the lead gives 3, and 3 << 6 | 0x29 is 0xE9, which passes.
// C0 80 gives 0, which is below the two-byte minimum of 0x80, and fails. Empty text is valid.
bool validUtf8(const uint8_t* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // n - i still counts the lead byte, so the sequence needs extra + 1 bytes. A three-byte
        // lead with two bytes left (2 <= 2) is cut off, and the loop below would read past the
        // end.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs this many continuation bytes; anything lower is an
        // overlong form. Slot 0 only keeps the index aligned, since single bytes are handled
        // above.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Besides overlong forms, this turns away UTF-16 surrogates and values beyond the last
        // Unicode code point.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// A cursor over bytes that belong to the caller: they are not copied, so they must outlive the
// Reader. mPos moves only after a check that the bytes are there, which keeps it at or below mSize
// and keeps remaining() from wrapping. Methods return false on failure and leave the reason in
// mError.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool failed() const { return !mError.empty(); }
    const std::string& error() const { return mError; }
    size_t remaining() const { return mSize - mPos; }
    bool atEnd() const { return mPos == mSize; }

    // Keeps the first reason, since later ones would only be consequences of it. Returning false
    // lets callers write `return fail(...)`. The position is that of the cursor, so a bad tag in
    // byte 0 is reported at byte 1, because u8 has already stepped over it.
    bool fail(const std::string& reason) {
        if (mError.empty()) mError = reason + " at byte " + std::to_string(mPos);
        return false;
    }
    bool need(size_t n) { return remaining() >= n || fail("truncated input"); }

    bool u8(uint8_t& v) {
        if (!need(1)) return false;
        v = mData[mPos++];
        return true;
    }
    bool u16(uint16_t& v) {
        if (!need(2)) return false;
        v = static_cast<uint16_t>(mData[mPos] << 8 | mData[mPos + 1]);
        mPos += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!need(4)) return false;
        // The casts come before the shifts because a plain byte is promoted to signed int, and
        // 0x80 << 24 would run into the sign bit.
        v = static_cast<uint32_t>(mData[mPos]) << 24 | static_cast<uint32_t>(mData[mPos + 1]) << 16 |
            static_cast<uint32_t>(mData[mPos + 2]) << 8 | mData[mPos + 3];
        mPos += 4;
        return true;
    }
    bool u64(uint64_t& v) {
        uint32_t hi, lo;
        if (!u32(hi) || !u32(lo)) return false;
        v = static_cast<uint64_t>(hi) << 32 | lo;
        return true;
    }
    // A count of items of at least `minimum` bytes each that the input can hold.
    bool count(uint32_t& n, size_t minimum) {
        if (!u32(n)) return false;
        // Dividing avoids the overflow that n * minimum could have. With 10 bytes left and a
        // minimum of 2, a count of 6 fails here, before a caller reserves memory for it.
        if (minimum && n > remaining() / minimum) return fail("count " + std::to_string(n) + " exceeds the input");
        return true;
    }
    // A passed count with a minimum of 1 already proves that n bytes are there, so need() is not
    // called. The cursor stays at the start of the text when the UTF-8 check fails, so the error
    // points there.
    bool string(JString& s) {
        uint32_t n;
        if (!count(n, 1)) return false;
        const uint8_t* p = mData + mPos;
        if (!validUtf8(p, n)) return fail("invalid UTF-8 text");
        s = JString::fromUTF8(reinterpret_cast<const char*>(p), n);
        mPos += n;
        return true;
    }
    bool bytes(std::vector<nByte>& v, size_t n) {
        if (!need(n)) return false;
        v.assign(mData + mPos, mData + mPos + n);
        mPos += n;
        return true;
    }

    // `depth` is the number of containers already open around the value. Each container is entered
    // with one more and compares that with kMaxDepth: a top-level value starts at 0, so 16 nested
    // containers pass and the 17th fails.
    bool tagged(Object& value, int depth);
    bool payload(nByte type, Object& value, int depth);
    bool table(Hashtable& table, int depth);
    bool dictionary(DictionaryBase*& out, int depth);

private:
    bool array(Object& value, int depth);
    // `read` fills one element in place and returns false once the reader has failed.
    template <class T, class Read>
    bool elements(size_t n, const std::vector<int>& sizes, Object& value, Read read);

    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
    // Doubles as the failure flag: failed() is true as soon as this holds text, so a reason must
    // never be empty.
    std::string mError;
};

bool Reader::tagged(Object& value, int depth) {
    uint8_t tag;
    if (!u8(tag)) return false;
    if (tag == kArrayTag) return array(value, depth + 1);
    // OBJECT names the element type of a mixed array; a single value has to carry its concrete
    // type, so the tag is refused here.
    if (tag == TypeCode::OBJECT || !TypeCode::isValid(tag)) return fail("unknown type tag " + std::to_string(tag));
    return payload(tag, value, depth);
}

// Reads what follows a tag that tagged() has already consumed. `value` is assigned only after the
// whole payload has been read, so a failure leaves it as it was.
bool Reader::payload(nByte type, Object& value, int depth) {
    switch (type) {
        case TypeCode::EG_NULL:
            value = Object();
            return true;
        case TypeCode::BYTE: {
            uint8_t v;
            if (!u8(v)) return false;
            value = Object::single<nByte>(v);
            return true;
        }
        case TypeCode::BOOLEAN: {
            uint8_t v;
            if (!u8(v)) return false;
            // Accepting only 0 and 1 gives each bool exactly one encoding.
            if (v > 1) return fail("bool byte " + std::to_string(v));
            value = Object::single<bool>(v == 1);
            return true;
        }
        case TypeCode::SHORT: {
            uint16_t v;
            if (!u16(v)) return false;
            value = Object::single<short>(static_cast<short>(v));
            return true;
        }
        case TypeCode::INTEGER: {
            uint32_t v;
            if (!u32(v)) return false;
            value = Object::single<int>(static_cast<int>(v));
            return true;
        }
        case TypeCode::LONG: {
            uint64_t v;
            if (!u64(v)) return false;
            value = Object::single<int64_t>(static_cast<int64_t>(v));
            return true;
        }
        case TypeCode::FLOAT: {
            uint32_t bits;
            if (!u32(bits)) return false;
            float f;
            std::memcpy(&f, &bits, 4);
            value = Object::single<float>(f);
            return true;
        }
        case TypeCode::DOUBLE: {
            uint64_t bits;
            if (!u64(bits)) return false;
            double d;
            std::memcpy(&d, &bits, 8);
            value = Object::single<double>(d);
            return true;
        }
        case TypeCode::STRING: {
            JString s;
            if (!string(s)) return false;
            value = Object::single<JString>(s);
            return true;
        }
        case TypeCode::HASHTABLE: {
            Hashtable t;
            if (!table(t, depth + 1)) return false;
            value = Object::single<Hashtable>(t);
            return true;
        }
        case TypeCode::DICTIONARY: {
            DictionaryBase* d = nullptr;
            if (!dictionary(d, depth + 1)) return false;
            // dictionary() passes ownership of a heap object, and only on success, so the early
            // return above has nothing to free. Deleting it here relies on the Object holding its
            // own copy.
            value = Object::single<DictionaryBase>(*d);
            delete d;
            return true;
        }
        default:
            return fail("unknown type tag " + std::to_string(type));
    }
}

// May leave `out` partly filled on failure; the callers here pass a local table or element and
// drop it in that case.
bool Reader::table(Hashtable& out, int depth) {
    // Tested before any byte is read, so hostile nesting ends here and not in an exhausted stack.
    if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
    uint32_t n;
    // A key and a value take at least a tag byte each, hence 2: with 20 bytes left, at most 10
    // entries are believed. This also bounds the reserve below.
    if (!count(n, 2)) return false;
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        Object key, value;
        if (!tagged(key, depth) || !tagged(value, depth)) return false;
        if (key.isNull()) return fail("null table key");
        // Without this test a repeated key would reach put, and the table could end up with fewer
        // entries than the count announced.
        if (out.contains(key)) return fail("duplicate table key");
        out.put(key, value);
    }
    return true;
}

// Sets `out` only on success, and the caller must then delete it. Every failure after the
// allocation has to free the dictionary itself, because it is held by a raw pointer.
bool Reader::dictionary(DictionaryBase*& out, int depth) {
    if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
    uint8_t keyType, valueType;
    if (!u8(keyType) || !u8(valueType)) return false;
    if (!TypeCode::isValid(keyType) || keyType == TypeCode::EG_NULL || !TypeCode::isValid(valueType) ||
        valueType == TypeCode::EG_NULL)
        return fail("bad dictionary types");
    uint32_t n;
    if (!count(n, 2)) return false;
    auto* dictionary = new DictionaryBase(keyType, valueType);
    dictionary->reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        Object key, value;
        if (!tagged(key, depth) || !tagged(value, depth)) {
            delete dictionary;
            return false;
        }
        // The duplicate test runs first, so putObject only sees new keys; when it returns false,
        // the entry does not fit the declared types.
        if (dictionary->containsObject(key) || !dictionary->putObject(key, value)) {
            delete dictionary;
            return fail("dictionary entry of the wrong type or a duplicate key");
        }
    }
    out = dictionary;
    return true;
}

// Allocates all n elements at once, so n must already have been held against the input, as array()
// does. `value` is set only when every element has been read.
template <class T, class Read>
bool Reader::elements(size_t n, const std::vector<int>& sizes, Object& value, Read read) {
    std::vector<T> items(n);
    for (size_t i = 0; i < n; ++i)
        if (!read(items[i])) return false;
    value = Object::array<T>(std::move(items), sizes);
    return true;
}

// Reads the header that writeArray puts after the tag, bounds the element count by the bytes left,
// and only then allocates and reads the elements.
bool Reader::array(Object& value, int depth) {
    if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
    uint8_t type, dims;
    if (!u8(type) || !u8(dims)) return false;
    if (!TypeCode::isValid(type) || type == TypeCode::EG_NULL) return fail("bad array element type");
    if (dims < 1 || dims > kMaxDimensions) return fail("bad array dimension count " + std::to_string(dims));
    std::vector<int> sizes(dims);
    size_t total = 1;
    size_t minimum = minimumSize(type);
    for (int d = 0; d < dims; ++d) {
        uint32_t s;
        if (!u32(s)) return false;
        // Sizes are kept as int, so a larger number would turn negative in the cast below.
        if (s > 0x7FFFFFFF) return fail("array size too large");
        sizes[d] = static_cast<int>(s);
        // The same as total * s > remaining(), but without overflow: with 100 bytes left, a total
        // of 30 and s = 4, 30 > 25 fails. Every element takes at least one byte, so a larger
        // product cannot be genuine. A size of 0 skips the division and makes the total 0.
        if (s && total > remaining() / s) return fail("array size exceeds the input");
        total *= s;
    }
    // The loop assumed one byte per element; this applies the real minimum. With 12 bytes left,
    // two 64-bit values fail because 12 / 8 is 1.
    if (total > remaining() / minimum) return fail("array size exceeds the input");
    switch (type) {
        case TypeCode::BYTE: {
            std::vector<nByte> items;
            if (!bytes(items, total)) return false;
            value = Object::array<nByte>(std::move(items), sizes);
            return true;
        }
        case TypeCode::BOOLEAN: {
            // std::vector<bool> packs its bits and cannot hand out a bool&, which elements()
            // passes to its callback, so this type has its own loop.
            std::vector<bool> items(total);
            for (size_t i = 0; i < total; ++i) {
                uint8_t b;
                if (!u8(b)) return false;
                if (b > 1) return fail("bool byte " + std::to_string(b));
                items[i] = b == 1;
            }
            value = Object::array<bool>(std::move(items), sizes);
            return true;
        }
        case TypeCode::SHORT:
            return elements<short>(total, sizes, value, [&](short& v) {
                uint16_t u;
                if (!u16(u)) return false;
                v = static_cast<short>(u);
                return true;
            });
        case TypeCode::INTEGER:
            return elements<int>(total, sizes, value, [&](int& v) {
                uint32_t u;
                if (!u32(u)) return false;
                v = static_cast<int>(u);
                return true;
            });
        case TypeCode::LONG:
            return elements<int64_t>(total, sizes, value, [&](int64_t& v) {
                uint64_t u;
                if (!u64(u)) return false;
                v = static_cast<int64_t>(u);
                return true;
            });
        case TypeCode::FLOAT:
            return elements<float>(total, sizes, value, [&](float& v) {
                uint32_t u;
                if (!u32(u)) return false;
                std::memcpy(&v, &u, 4);
                return true;
            });
        case TypeCode::DOUBLE:
            return elements<double>(total, sizes, value, [&](double& v) {
                uint64_t u;
                if (!u64(u)) return false;
                std::memcpy(&v, &u, 8);
                return true;
            });
        case TypeCode::STRING:
            return elements<JString>(total, sizes, value, [&](JString& v) { return string(v); });
        case TypeCode::HASHTABLE:
            // Each table is a level below the array, so it is entered with one more.
            return elements<Hashtable>(total, sizes, value, [&](Hashtable& v) { return table(v, depth + 1); });
        case TypeCode::DICTIONARY: {
            // dictionary() returns a heap object instead of filling an element in place, so the
            // loop is written out: each one is copied into the vector and then freed.
            std::vector<DictionaryBase> items;
            items.reserve(total);
            for (size_t i = 0; i < total; ++i) {
                DictionaryBase* d = nullptr;
                if (!dictionary(d, depth + 1)) return false;
                items.push_back(*d);
                delete d;
            }
            value = Object::array<DictionaryBase>(std::move(items), sizes);
            return true;
        }
        case TypeCode::OBJECT:
            // Passes `depth` unchanged, since tagged() adds the level itself when the element is a
            // container.
            return elements<Object>(total, sizes, value, [&](Object& v) { return tagged(v, depth); });
        default:
            return fail("bad array element type");
    }
}

// Entries go straight into `parameters`, so after a failure it holds those read so far. Each value
// starts at depth 0 and has the full nesting allowance.
bool readParameters(Reader& reader, ExitGames::Photon::Parameters& parameters) {
    uint16_t n;
    if (!reader.u16(n)) return false;
    // A parameter takes at least two bytes, its code and a type tag.
    if (n > reader.remaining() / 2) return reader.fail("parameter count exceeds the input");
    for (uint16_t i = 0; i < n; ++i) {
        uint8_t code;
        Object value;
        if (!reader.u8(code) || !reader.tagged(value, 0)) return false;
        if (parameters.contains(code)) return reader.fail("duplicate parameter " + std::to_string(code));
        parameters.put(code, value);
    }
    return true;
}

// The common end of every decode. Leftover bytes count as an error only when nothing failed
// earlier, so they cannot hide the real reason. `error` may be null and is left alone on success.
bool finish(Reader& reader, std::string* error) {
    if (!reader.failed() && !reader.atEnd()) reader.fail(std::to_string(reader.remaining()) + " trailing bytes");
    if (reader.failed()) {
        if (error) *error = reader.error();
        return false;
    }
    return true;
}

}  // namespace

void writeObject(std::vector<uint8_t>& out, const Object& value) { writeTagged(out, value); }

bool readObject(const uint8_t* data, size_t size, Object& value, std::string* error) {
    Reader reader(data, size);
    // Decoding into a local keeps the caller's `value` unchanged when the input is rejected, even
    // if only by trailing bytes.
    Object result;
    if (reader.tagged(result, 0) && finish(reader, error)) {
        value = result;
        return true;
    }
    // Needed when tagged() failed, as finish was then skipped and `error` not yet set. If finish
    // itself failed above, this repeats the same reason.
    finish(reader, error);
    return false;
}

std::vector<uint8_t> encodeRequest(const ExitGames::Photon::OperationRequest& request) {
    std::vector<uint8_t> out;
    out.reserve(64);
    putU8(out, static_cast<uint8_t>(FrameKind::Request));
    putU8(out, request.getOperationCode());
    writeParameters(out, request.getParameters());
    return out;
}

std::vector<uint8_t> encodeResponse(const ExitGames::Photon::OperationResponse& response) {
    std::vector<uint8_t> out;
    out.reserve(64);
    putU8(out, static_cast<uint8_t>(FrameKind::Response));
    putU8(out, response.getOperationCode());
    // The cast keeps the bits of a negative code: -1 goes out as FF FF FF FF, and decodeFrame
    // casts it back to -1.
    putU32(out, static_cast<uint32_t>(response.getReturnCode()));
    // No message costs one byte, the null tag, instead of five for a string tag and a zero length.
    // It is read back as the empty message of a fresh Frame.
    if (response.getDebugMessage().isEmpty()) {
        putU8(out, TypeCode::EG_NULL);
    } else {
        putU8(out, TypeCode::STRING);
        putString(out, response.getDebugMessage());
    }
    writeParameters(out, response.getParameters());
    return out;
}

// Same layout as a request apart from the kind byte, so decodeFrame reads both in one case.
std::vector<uint8_t> encodeEvent(const ExitGames::Photon::EventData& event) {
    std::vector<uint8_t> out;
    out.reserve(64);
    putU8(out, static_cast<uint8_t>(FrameKind::Event));
    putU8(out, event.getCode());
    writeParameters(out, event.getParameters());
    return out;
}

std::vector<uint8_t> encodeTimeRequest(uint32_t clientTime) {
    std::vector<uint8_t> out;
    putU8(out, static_cast<uint8_t>(FrameKind::TimeRequest));
    putU32(out, clientTime);
    return out;
}

// The client's own time goes first, then the server's: 9 bytes with the kind, in the order
// decodeFrame reads them.
std::vector<uint8_t> encodeTimeResponse(uint32_t clientTime, uint32_t serverTime) {
    std::vector<uint8_t> out;
    putU8(out, static_cast<uint8_t>(FrameKind::TimeResponse));
    putU32(out, clientTime);
    putU32(out, serverTime);
    return out;
}

std::vector<uint8_t> encodeEncryptionRequest() { return {static_cast<uint8_t>(FrameKind::EncryptionRequest)}; }

// The result byte is 0 for success, the reverse of the bool; decodeFrame turns it back with
// `result == 0`.
std::vector<uint8_t> encodeEncryptionResponse(bool established) {
    return {static_cast<uint8_t>(FrameKind::EncryptionResponse), static_cast<uint8_t>(established ? 0 : 1)};
}

// The cases below ignore or break on failed reads because the Reader keeps the error and the final
// finish reports it. `frame` is reset once the kind byte has been read and filled as decoding goes
// on, so its contents count only when this returns true.
bool decodeFrame(const uint8_t* data, size_t size, Frame& frame, std::string* error) {
    Reader reader(data, size);
    if (size > kMaxFrameBytes) {
        reader.fail("frame of " + std::to_string(size) + " bytes is too large");
        return finish(reader, error);
    }
    uint8_t kind;
    if (!reader.u8(kind)) return finish(reader, error);
    frame = Frame();
    // The enum has a fixed underlying type, so any byte may be cast; unlisted kinds end up in the
    // default case.
    frame.kind = static_cast<FrameKind>(kind);
    switch (frame.kind) {
        case FrameKind::Request:
        case FrameKind::Event:
            if (reader.u8(frame.code)) readParameters(reader, frame.parameters);
            break;
        case FrameKind::Response: {
            uint32_t rc;
            uint8_t tag;
            if (!reader.u8(frame.code) || !reader.u32(rc) || !reader.u8(tag)) break;
            frame.returnCode = static_cast<int>(rc);
            if (tag == TypeCode::STRING) {
                if (!reader.string(frame.debugMessage)) break;
            } else if (tag != TypeCode::EG_NULL) {
                reader.fail("debug message is neither text nor null");
                break;
            }
            readParameters(reader, frame.parameters);
            break;
        }
        case FrameKind::TimeRequest:
            reader.u32(frame.clientTime);
            break;
        case FrameKind::TimeResponse:
            if (reader.u32(frame.clientTime)) reader.u32(frame.serverTime);
            break;
        case FrameKind::EncryptionRequest:
            break;
        case FrameKind::EncryptionResponse: {
            uint8_t result;
            if (!reader.u8(result)) break;
            if (result > 1) {
                reader.fail("bad encryption result");
                break;
            }
            frame.established = result == 0;
            break;
        }
        default:
            reader.fail("unknown frame kind " + std::to_string(kind));
            break;
    }
    return finish(reader, error);
}

}  // namespace codec
}  // namespace realtime

/*
 * Compares, hashes and prints dynamically typed values, and implements the insertion-ordered store
 * that backs both table classes. Equality and hashing must agree, because KeyValueStore finds keys
 * by comparison while it is small and through a hash index once it grows. All three operations
 * descend into nested tables and arrays; printing does so by mutual recursion between
 * Object::appendText and tableText. The index is built lazily inside const lookups, so threads
 * that only read a shared large table still need synchronisation.
 */
#include "realtime/Object.h"

#include <cstring>
#include <cwchar>

namespace ExitGames {
namespace Common {

namespace TypeCode {
// A new type code has to be added both here and in name(), since the two switches are independent.
bool isValid(nByte code) {
    switch (code) {
        case EG_NULL:
        case BYTE:
        case BOOLEAN:
        case SHORT:
        case INTEGER:
        case LONG:
        case FLOAT:
        case DOUBLE:
        case STRING:
        case HASHTABLE:
        case DICTIONARY:
        case OBJECT:
            return true;
        default:
            return false;
    }
}

const wchar_t* name(nByte code) {
    switch (code) {
        case EG_NULL: return L"null";
        case BYTE: return L"nByte";
        case BOOLEAN: return L"bool";
        case SHORT: return L"short";
        case INTEGER: return L"int";
        case LONG: return L"int64";
        case FLOAT: return L"float";
        case DOUBLE: return L"double";
        case STRING: return L"JString";
        case HASHTABLE: return L"Hashtable";
        case DICTIONARY: return L"Dictionary";
        case OBJECT: return L"Object";
        // Unknown codes still yield printable text, so callers can append the result without a
        // null check.
        default: return L"?";
    }
}
}  // namespace TypeCode

namespace Internal {

namespace {
void appendTypeSuffix(JString& out, const wchar_t* type) {
    out += L'(';
    out += type;
    out += L')';
}
}  // namespace

size_t ObjectHash::operator()(const Object& object) const noexcept { return object.hash(); }
size_t hashOf(const Object& value) { return value.hash(); }
size_t hashOf(const Hashtable& value) { return value.hash(); }
size_t hashOf(const DictionaryBase& value) { return value.hash(); }
size_t hashOf(const JString& value) { return std::hash<std::wstring>()(value.wstring()); }

void appendScalar(JString& out, const Object& value, bool withTypes) { value.appendText(out, withTypes); }
void appendScalar(JString& out, const Hashtable& value, bool withTypes) { out += value.toString(withTypes); }
void appendScalar(JString& out, const DictionaryBase& value, bool withTypes) { out += value.toString(withTypes); }
// The quotes tell the text "1" from the number 1 in printed output. Quotes inside the text are
// copied unescaped, so the result is meant for reading and not for parsing back.
void appendScalar(JString& out, const JString& value, bool) {
    out += L'"';
    out += value;
    out += L'"';
}
// Widened to int so that the byte is appended as a decimal number and not as a character.
void appendScalar(JString& out, nByte value, bool) { out += static_cast<int>(value); }
void appendScalar(JString& out, bool value, bool) { out += value ? L"true" : L"false"; }
void appendScalar(JString& out, short value, bool) { out += static_cast<int>(value); }
void appendScalar(JString& out, int value, bool) { out += value; }
// int64_t is plain long on some platforms, for which JString has no exact overload; the cast
// selects the long long one.
void appendScalar(JString& out, int64_t value, bool) { out += static_cast<long long>(value); }
void appendScalar(JString& out, float value, bool) { out += static_cast<double>(value); }
void appendScalar(JString& out, double value, bool) { out += value; }

// Returns the position in mEntries, or -1. Both search paths rely on Object::operator==, so an int
// key 1 does not find a byte key 1.
int KeyValueStore::find(const Object& key) const {
    // Up to eight entries are compared one by one, and no index is built for them.
    if (mEntries.size() <= 8) {
        for (size_t i = 0; i < mEntries.size(); ++i)
            if (mEntries[i].first == key) return static_cast<int>(i);
        return -1;
    }
    // The first lookup with nine or more entries builds the index, which maps a copy of the key to
    // its position. Later lookups reuse it until something is removed.
    if (!mIndexed) {
        mIndex.clear();
        mIndex.reserve(mEntries.size() * 2);
        for (size_t i = 0; i < mEntries.size(); ++i) mIndex.emplace(mEntries[i].first, static_cast<unsigned int>(i));
        mIndexed = true;
    }
    auto it = mIndex.find(key);
    return it == mIndex.end() ? -1 : static_cast<int>(it->second);
}

// The pointer refers into mEntries, so a later put, remove or clear can invalidate it.
const Object* KeyValueStore::get(const Object& key) const {
    int i = find(key);
    return i < 0 ? nullptr : &mEntries[i].second;
}

void KeyValueStore::put(const Object& key, const Object& value) {
    int i = find(key);
    if (i >= 0) {
        // The entry keeps its original key and its place in the order. Positions do not change, so
        // the index stays valid.
        mEntries[i].second = value;
        return;
    }
    mEntries.emplace_back(key, value);
    // An index that already exists must learn of the new entry, or find would miss it and a second
    // put would append a duplicate key. Without an index there is nothing to update, as the next
    // large lookup reads all entries.
    if (mIndexed) mIndex.emplace(key, static_cast<unsigned int>(mEntries.size() - 1));
}

bool KeyValueStore::remove(const Object& key) {
    int i = find(key);
    if (i < 0) return false;
    mEntries.erase(mEntries.begin() + i);
    // Erasing moves the later entries down by one, which makes their indexed positions wrong, so
    // the whole index is dropped. The find above may have just built it, so a run of removals from
    // a large store rebuilds it each time.
    mIndex.clear();
    mIndexed = false;
    return true;
}

void KeyValueStore::clear() {
    mEntries.clear();
    mIndex.clear();
    mIndexed = false;
}

bool KeyValueStore::sameContent(const KeyValueStore& other) const {
    // With equal sizes and unique keys, finding all entries of one side in the other is enough; no
    // reverse check is needed.
    if (mEntries.size() != other.mEntries.size()) return false;
    for (const auto& entry : mEntries) {
        const Object* v = other.get(entry.first);
        if (!v || !(*v == entry.second)) return false;
    }
    return true;
}

size_t KeyValueStore::hash() const {
    size_t h = mEntries.size();
    // Adding the terms makes the result independent of insertion order, as sameContent requires.
    // The XOR happens inside a term, before the addition, and ties a value to its key.
    for (const auto& entry : mEntries) h += entry.first.hash() * 31 ^ entry.second.hash();
    return h;
}

}  // namespace Internal

// Sizes {2, 3} give 6, and a zero in one dimension makes the whole count 0.
size_t Object::getElementCount() const {
    if (mSizes.empty()) return 0;
    size_t n = 1;
    for (int s : mSizes) n *= static_cast<size_t>(s);
    return n;
}

nByte Object::getDictionaryKeyType() const {
    // getValueAddress returns null for arrays too, so an array of dictionaries reports EG_NULL
    // here, just as a non-dictionary does.
    const DictionaryBase* d = getValueAddress<DictionaryBase>();
    return d ? d->getKeyType() : static_cast<nByte>(TypeCode::EG_NULL);
}

nByte Object::getDictionaryValueType() const {
    const DictionaryBase* d = getValueAddress<DictionaryBase>();
    return d ? d->getValueType() : static_cast<nByte>(TypeCode::EG_NULL);
}

bool Object::operator==(const Object& other) const {
    // Comparing the variant index here guarantees that std::get below finds the same alternative
    // and cannot throw. The shape counts as well: six ints as {6} differ from six ints as {2, 3}.
    if (mType != other.mType || mSizes != other.mSizes || mData.index() != other.mData.index()) return false;
    return std::visit(
        [&](const auto& mine) -> bool {
            using T = std::decay_t<decltype(mine)>;
            const T& theirs = std::get<T>(other.mData);
            if constexpr (std::is_same_v<T, std::monostate>) {
                return true;
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Internal::ArrayBase>>) {
                // Copies of an Object share their array, so equal pointers settle the matter
                // without visiting the elements.
                return mine == theirs || (mine && theirs && mine->equals(*theirs));
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Hashtable>> ||
                                 std::is_same_v<T, std::shared_ptr<const DictionaryBase>>) {
                return mine == theirs || (mine && theirs && *mine == *theirs);
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                // Bit by bit, so that every value (NaN too) equals itself as a key.
                return std::memcmp(&mine, &theirs, sizeof(T)) == 0;
            } else {
                return mine == theirs;
            }
        },
        mData);
}

size_t Object::hash() const {
    // Type and shape seed the hash. This is consistent with operator==, which treats values
    // differing in either as unequal.
    size_t h = mType * 131u + mSizes.size();
    for (int s : mSizes) h = h * 31 + static_cast<size_t>(s);
    return h ^ std::visit(
                   [](const auto& v) -> size_t {
                       using T = std::decay_t<decltype(v)>;
                       if constexpr (std::is_same_v<T, std::monostate>) {
                           return 0;
                       } else if constexpr (std::is_same_v<T, std::shared_ptr<const Internal::ArrayBase>> ||
                                            std::is_same_v<T, std::shared_ptr<const Hashtable>> ||
                                            std::is_same_v<T, std::shared_ptr<const DictionaryBase>>) {
                           // Hashes the content and not the address, because tables or arrays
                           // built separately can still be equal.
                           return v ? v->hash() : 0;
                       } else {
                           // For floating-point values, 0.0 and -0.0 share a hash although
                           // operator== tells them apart. That costs a collision at most; only the
                           // reverse case would break lookups.
                           return Internal::hashOf(v);
                       }
                   },
                   mData) * 2654435761u;
}

namespace {
// Prints one dimension and recurses for the inner ones. `next` is shared by reference through the
// recursion and walks the flat row-major storage, so sizes {2, 3} over 1 to 6 print as [[1, 2, 3],
// [4, 5, 6]]. `sizes` must not be empty.
void appendArray(JString& out, const Internal::ArrayBase& array, const std::vector<int>& sizes, size_t dim,
                 size_t& next, bool withTypes) {
    out += L'[';
    for (int i = 0; i < sizes[dim]; ++i) {
        if (i) out += L", ";
        if (dim + 1 < sizes.size()) {
            // Stops reading elements if the sizes promise more than the array holds.
            appendArray(out, array, sizes, dim + 1, next, withTypes);
        } else if (next < array.count()) {
            array.appendElement(out, next++, withTypes);
        }
    }
    out += L']';
}
}  // namespace

void Object::appendText(JString& out, bool withTypes) const {
    if (!mSizes.empty()) {
        auto* p = std::get_if<std::shared_ptr<const Internal::ArrayBase>>(&mData);
        size_t next = 0;
        // Elements show their own types only in an OBJECT array, where they may differ. Other
        // arrays name the type once at the end, as in [1, 2](int[]).
        if (p && *p) appendArray(out, **p, mSizes, 0, next, withTypes && mType == TypeCode::OBJECT);
        if (withTypes) {
            JString type = TypeCode::name(mType);
            // One pair of brackets per dimension, so a two-dimensional int array ends in
            // (int[][]).
            for (size_t i = 0; i < mSizes.size(); ++i) type += L"[]";
            Internal::appendTypeSuffix(out, type.cstr());
        }
        return;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out += L"null";
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Internal::ArrayBase>>) {
                out += L"[]";
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Hashtable>> ||
                                 std::is_same_v<T, std::shared_ptr<const DictionaryBase>>) {
                if (v) out += v->toString(withTypes);
            } else {
                // Types are off here because the suffix is added once after the visit, giving
                // 5(int).
                Internal::appendScalar(out, v, false);
            }
        },
        mData);
    // Tables have already shown the types of their entries, and null is clear without one.
    if (withTypes && mType != TypeCode::EG_NULL && mType != TypeCode::HASHTABLE && mType != TypeCode::DICTIONARY)
        Internal::appendTypeSuffix(out, TypeCode::name(mType));
}

JString Object::toString(bool withTypes) const {
    JString out;
    appendText(out, withTypes);
    return out;
}

// The keys are copied in insertion order, so the table can be changed while the list is being
// walked.
JVector<Object> Hashtable::getKeys() const {
    JVector<Object> keys;
    for (const auto& entry : mStore.entries()) keys.addElement(entry.first);
    return keys;
}

namespace {
// Entries appear in insertion order, so two tables that compare equal can print differently. With
// types, an entry reads "a"(JString)=1(int).
JString tableText(const std::vector<std::pair<Object, Object>>& entries, bool withTypes) {
    JString out = L"{";
    bool first = true;
    for (const auto& entry : entries) {
        if (!first) out += L", ";
        first = false;
        entry.first.appendText(out, withTypes);
        out += L'=';
        entry.second.appendText(out, withTypes);
    }
    out += L'}';
    return out;
}
}  // namespace

JString Hashtable::toString(bool withTypes) const { return tableText(mStore.entries(), withTypes); }

bool DictionaryBase::acceptsKey(const Object& key) const {
    // Null is refused as a key even when the key type is OBJECT.
    if (key.isNull()) return false;
    // An array carries the type code of its elements, so without the dimension test an int array
    // would pass as an int. OBJECT skips both tests and admits arrays.
    return mKeyType == TypeCode::OBJECT || (key.getType() == mKeyType && key.getDimensions() == 0);
}

bool DictionaryBase::acceptsValue(const Object& value) const {
    // There is no null check as there is for keys: OBJECT admits null, while an int dictionary
    // refuses it because the type codes differ.
    return mValueType == TypeCode::OBJECT || (value.getType() == mValueType && value.getDimensions() == 0);
}

bool DictionaryBase::putObject(const Object& key, const Object& value) {
    // Both checks run before the store is touched, so a refused pair leaves an existing entry for
    // the key as it was.
    if (!acceptsKey(key) || !acceptsValue(value)) return false;
    mStore.put(key, value);
    return true;
}

JString DictionaryBase::typeToString() const {
    JString out = L"Dictionary<";
    out += TypeCode::name(mKeyType);
    out += L", ";
    out += TypeCode::name(mValueType);
    out += L">";
    return out;
}

// Prints the entries only; the declared key and value types appear in typeToString.
JString DictionaryBase::toString(bool withTypes) const { return tableText(mStore.entries(), withTypes); }

}  // namespace Common
}  // namespace ExitGames

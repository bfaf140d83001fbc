// Typed values of the realtime layer: `Object` (null, a scalar, a text, a
// `Hashtable`, a `Dictionary`, or an array of one or more dimensions of any
// of them), the typed views `ValueObject<T>` and `ValueObject<T*>`, and the
// two keyed containers `Hashtable` (any keys, any values) and
// `Dictionary<K, V>` (keys and values of fixed types).
//
// Values are immutable once built; copies share the heavy parts (arrays,
// tables), so copying an Object is cheap. Equality is type-sensitive: the int
// 1, the byte 1 and the text "1" are three different values.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "realtime/Base.h"
#include "realtime/JString.h"
#include "realtime/JVector.h"
#include "realtime/Types.h"

namespace ExitGames {
namespace Common {

// The type of a value, and the type tag of the wire encoding (see
// realtime/Encoding.md). An array has the type of its elements and at least
// one dimension.
namespace TypeCode {
enum : nByte {
    EG_NULL = '*',
    BYTE = 'b',
    BOOLEAN = 'o',
    SHORT = 'k',
    INTEGER = 'i',
    LONG = 'l',
    FLOAT = 'f',
    DOUBLE = 'd',
    STRING = 's',
    HASHTABLE = 'h',
    DICTIONARY = 'D',
    OBJECT = 'z',  // any type (elements of a mixed array, dictionary values of any type)
};
// Whether `code` is one of the codes above.
bool isValid(nByte code);
// "nByte", "int", "JString", ... as toString(true) shows types.
const wchar_t* name(nByte code);
}  // namespace TypeCode

class Object;
class Hashtable;
class DictionaryBase;

namespace Internal {
struct ArrayBase;
struct ObjectHash {
    size_t operator()(const Object& object) const noexcept;
};

}  // namespace Internal

class Object : public Base {
public:
    Object() = default;  // null

    nByte getType() const { return mType; }
    // 0 for a single value, the number of dimensions for an array.
    unsigned int getDimensions() const { return static_cast<unsigned int>(mSizes.size()); }
    // The size of each dimension of an array (row-major); empty for a single value.
    const std::vector<int>& getSizes() const { return mSizes; }
    int getSize(unsigned int dimension = 0) const { return dimension < mSizes.size() ? mSizes[dimension] : 0; }
    // Elements of an array over all dimensions; 0 for a single value.
    size_t getElementCount() const;
    bool isNull() const { return mType == TypeCode::EG_NULL; }
    bool isArray() const { return !mSizes.empty(); }
    // For a dictionary value: the key and value types (OBJECT = any).
    nByte getDictionaryKeyType() const;
    nByte getDictionaryValueType() const;

    // A single value of type T, or null when the value is not one.
    template <class T>
    const T* getValueAddress() const;
    // The elements of an array of T (all dimensions, row-major), or null.
    template <class T>
    const T* getArrayAddress() const;

    bool operator==(const Object& other) const;
    bool operator!=(const Object& other) const { return !(*this == other); }
    size_t hash() const;

    JString typeToString() const override { return L"Object"; }
    JString toString(bool withTypes = false) const override;
    // Appends the text of this value.
    void appendText(JString& out, bool withTypes) const;

    // Builders used by the typed views and the decoder.
    template <class T>
    static Object single(const T& value);
    template <class T>
    static Object array(std::vector<T> elements, std::vector<int> sizes);

protected:
    using Storage = std::variant<std::monostate, nByte, bool, short, int, int64_t, float, double, JString,
                                 std::shared_ptr<const Hashtable>, std::shared_ptr<const DictionaryBase>,
                                 std::shared_ptr<const Internal::ArrayBase>>;
    nByte mType = TypeCode::EG_NULL;
    std::vector<int> mSizes;
    Storage mData;
};

namespace Internal {
// The ordered key-value store behind Hashtable and Dictionary: insertion
// order is kept, keys are unique, lookups use a hash index once the store
// has more than a few entries.
class KeyValueStore {
public:
    int find(const Object& key) const;
    const Object* get(const Object& key) const;
    // Replaces the value of an equal key in place, else appends.
    void put(const Object& key, const Object& value);
    bool remove(const Object& key);
    void clear();
    unsigned int size() const { return static_cast<unsigned int>(mEntries.size()); }
    const std::vector<std::pair<Object, Object>>& entries() const { return mEntries; }
    bool sameContent(const KeyValueStore& other) const;
    size_t hash() const;
    void reserve(size_t n) { mEntries.reserve(n); }

private:
    std::vector<std::pair<Object, Object>> mEntries;
    mutable std::unordered_map<Object, unsigned int, ObjectHash> mIndex;
    mutable bool mIndexed = false;
};
}  // namespace Internal

// Type codes of the C++ types a value can hold.
template <class T>
struct TypeOf;
template <> struct TypeOf<nByte> { static constexpr nByte code = TypeCode::BYTE; };
template <> struct TypeOf<bool> { static constexpr nByte code = TypeCode::BOOLEAN; };
template <> struct TypeOf<short> { static constexpr nByte code = TypeCode::SHORT; };
template <> struct TypeOf<int> { static constexpr nByte code = TypeCode::INTEGER; };
template <> struct TypeOf<int64_t> { static constexpr nByte code = TypeCode::LONG; };
template <> struct TypeOf<float> { static constexpr nByte code = TypeCode::FLOAT; };
template <> struct TypeOf<double> { static constexpr nByte code = TypeCode::DOUBLE; };
template <> struct TypeOf<JString> { static constexpr nByte code = TypeCode::STRING; };
template <> struct TypeOf<Hashtable> { static constexpr nByte code = TypeCode::HASHTABLE; };
template <> struct TypeOf<DictionaryBase> { static constexpr nByte code = TypeCode::DICTIONARY; };
template <> struct TypeOf<Object> { static constexpr nByte code = TypeCode::OBJECT; };

class Hashtable : public Base {
public:
    Hashtable() = default;

    void put(const Object& key, const Object& value) { mStore.put(key, value); }
    template <class K, class V>
    void put(const K& key, const V& value);
    // Puts null under the key.
    template <class K>
    void put(const K& key);

    const Object* getValue(const Object& key) const { return mStore.get(key); }
    template <class K>
    const Object* getValue(const K& key) const;
    bool contains(const Object& key) const { return mStore.find(key) >= 0; }
    template <class K>
    bool contains(const K& key) const;
    void remove(const Object& key) { mStore.remove(key); }
    template <class K>
    void remove(const K& key);
    void removeAllElements() { mStore.clear(); }

    unsigned int getSize() const { return mStore.size(); }
    bool isEmpty() const { return mStore.size() == 0; }
    JVector<Object> getKeys() const;
    const Object& getKeyAt(unsigned int index) const { return mStore.entries()[index].first; }
    const Object& getValueAt(unsigned int index) const { return mStore.entries()[index].second; }
    std::vector<std::pair<Object, Object>>::const_iterator begin() const { return mStore.entries().begin(); }
    std::vector<std::pair<Object, Object>>::const_iterator end() const { return mStore.entries().end(); }
    void reserve(size_t n) { mStore.reserve(n); }

    // Same keys with equal values, in any order.
    bool operator==(const Hashtable& other) const { return mStore.sameContent(other.mStore); }
    bool operator!=(const Hashtable& other) const { return !(*this == other); }
    size_t hash() const { return mStore.hash(); }

    JString typeToString() const override { return L"Hashtable"; }
    JString toString(bool withTypes = false) const override;

private:
    Internal::KeyValueStore mStore;
};

// A table whose keys all have one type and whose values all have one type
// (OBJECT: any type, null included).
class DictionaryBase : public Base {
public:
    DictionaryBase() : DictionaryBase(TypeCode::OBJECT, TypeCode::OBJECT) {}
    DictionaryBase(nByte keyType, nByte valueType) : mKeyType(keyType), mValueType(valueType) {}
    nByte getKeyType() const { return mKeyType; }
    nByte getValueType() const { return mValueType; }
    // Whether a key or value of this type (and dimensions) fits the dictionary.
    bool acceptsKey(const Object& key) const;
    bool acceptsValue(const Object& value) const;

    // Returns false and stores nothing when the key or value does not fit.
    bool putObject(const Object& key, const Object& value);
    const Object* getObject(const Object& key) const { return mStore.get(key); }
    bool containsObject(const Object& key) const { return mStore.find(key) >= 0; }
    void removeObject(const Object& key) { mStore.remove(key); }
    void removeAllElements() { mStore.clear(); }
    unsigned int getSize() const { return mStore.size(); }
    bool isEmpty() const { return mStore.size() == 0; }
    const Object& getKeyAt(unsigned int index) const { return mStore.entries()[index].first; }
    const Object& getValueAt(unsigned int index) const { return mStore.entries()[index].second; }
    std::vector<std::pair<Object, Object>>::const_iterator begin() const { return mStore.entries().begin(); }
    std::vector<std::pair<Object, Object>>::const_iterator end() const { return mStore.entries().end(); }
    void reserve(size_t n) { mStore.reserve(n); }

    bool operator==(const DictionaryBase& other) const {
        return mKeyType == other.mKeyType && mValueType == other.mValueType && mStore.sameContent(other.mStore);
    }
    bool operator!=(const DictionaryBase& other) const { return !(*this == other); }
    size_t hash() const { return mStore.hash() ^ (static_cast<size_t>(mKeyType) << 8) ^ mValueType; }

    JString typeToString() const override;
    JString toString(bool withTypes = false) const override;

private:
    nByte mKeyType;
    nByte mValueType;
    Internal::KeyValueStore mStore;
};

// Typed view of a single value: built from a value, or from any Object (null
// when that Object is not a single T).
template <class T>
class ValueObject : public Object {
public:
    ValueObject(const T& value) : Object(Object::single<T>(value)) {}
    ValueObject(const Object& other) : Object(other.getDimensions() == 0 && other.getValueAddress<T>() ? other : Object()) {}
    const T* getDataAddress() const { return getValueAddress<T>(); }
    // The value, or T() when this is null.
    T getDataCopy() const {
        const T* p = getDataAddress();
        return p ? *p : T();
    }
};

// Typed view of an array of T of any number of dimensions.
template <class T>
class ValueObject<T*> : public Object {
public:
    ValueObject(const T* data, int size) : Object(Object::array<T>(toVector(data, size), {size < 0 ? 0 : size})) {}
    // Row-major data with one size per dimension.
    ValueObject(const T* data, const std::vector<int>& sizes) : Object(Object::array<T>(toVector(data, product(sizes)), sizes)) {}
    ValueObject(const JVector<T>& items) : Object(Object::array<T>(items.items(), {static_cast<int>(items.getSize())})) {}
    ValueObject(const Object& other) : Object(other.getDimensions() > 0 && other.getArrayAddress<T>() ? other : Object()) {}
    ValueObject(const Object& other, std::nullptr_t) = delete;

    const T* getDataAddress() const { return getArrayAddress<T>(); }
    std::vector<T> getDataCopy() const {
        const T* p = getDataAddress();
        return p ? std::vector<T>(p, p + getElementCount()) : std::vector<T>();
    }

private:
    static int product(const std::vector<int>& sizes) {
        long long n = sizes.empty() ? 0 : 1;
        for (int s : sizes) n *= s < 0 ? 0 : s;
        return static_cast<int>(n);
    }
    static std::vector<T> toVector(const T* data, int size) {
        return data && size > 0 ? std::vector<T>(data, data + size) : std::vector<T>(size > 0 ? size : 0);
    }
};

template <class K, class V>
class Dictionary : public DictionaryBase {
public:
    Dictionary() : DictionaryBase(TypeOf<K>::code, TypeOf<V>::code) {}
    // A copy of a dictionary of the same key and value types; empty otherwise.
    explicit Dictionary(const DictionaryBase& other) : Dictionary() {
        if (other.getKeyType() == getKeyType() && other.getValueType() == getValueType())
            static_cast<DictionaryBase&>(*this) = other;
    }
    void put(const K& key, const V& value) { putObject(Object::single<K>(key), Object::single<V>(value)); }
    const V* getValue(const K& key) const {
        const Object* o = getObject(Object::single<K>(key));
        return o ? o->getValueAddress<V>() : nullptr;
    }
    bool contains(const K& key) const { return containsObject(Object::single<K>(key)); }
    void remove(const K& key) { removeObject(Object::single<K>(key)); }
    JVector<K> getKeys() const {
        JVector<K> keys;
        for (const auto& entry : *this)
            if (const K* k = entry.first.template getValueAddress<K>()) keys.addElement(*k);
        return keys;
    }
};

template <class K, class V>
struct TypeOf<Dictionary<K, V>> {
    static constexpr nByte code = TypeCode::DICTIONARY;
};

// Typed view of a dictionary value with keys K and values V.
template <class K, class V>
class ValueObject<Dictionary<K, V>> : public Object {
public:
    ValueObject(const Dictionary<K, V>& value) : Object(Object::single<Dictionary<K, V>>(value)) {}
    ValueObject(const Object& other) : Object(matches(other) ? other : Object()) {}
    const DictionaryBase* getDataAddress() const { return getValueAddress<DictionaryBase>(); }
    Dictionary<K, V> getDataCopy() const {
        const DictionaryBase* p = getDataAddress();
        return p ? Dictionary<K, V>(*p) : Dictionary<K, V>();
    }
    static bool matches(const Object& other) {
        const DictionaryBase* p = other.getValueAddress<DictionaryBase>();
        return p && p->getKeyType() == TypeOf<K>::code && p->getValueType() == TypeOf<V>::code;
    }
};

// ---- implementation of the templates ----

namespace Internal {
struct ArrayBase {
    virtual ~ArrayBase() = default;
    virtual size_t count() const = 0;
    virtual bool equals(const ArrayBase& other) const = 0;
    virtual size_t hash() const = 0;
    virtual void appendElement(JString& out, size_t index, bool withTypes) const = 0;
};

size_t hashOf(const Object& value);
size_t hashOf(const Hashtable& value);
size_t hashOf(const DictionaryBase& value);
size_t hashOf(const JString& value);
template <class T>
size_t hashOf(const T& value) {
    return std::hash<T>()(value);
}
void appendScalar(JString& out, const Object& value, bool withTypes);
void appendScalar(JString& out, const Hashtable& value, bool withTypes);
void appendScalar(JString& out, const DictionaryBase& value, bool withTypes);
void appendScalar(JString& out, const JString& value, bool withTypes);
void appendScalar(JString& out, nByte value, bool withTypes);
void appendScalar(JString& out, bool value, bool withTypes);
void appendScalar(JString& out, short value, bool withTypes);
void appendScalar(JString& out, int value, bool withTypes);
void appendScalar(JString& out, int64_t value, bool withTypes);
void appendScalar(JString& out, float value, bool withTypes);
void appendScalar(JString& out, double value, bool withTypes);

template <class T>
struct ArrayData : ArrayBase {
    std::vector<T> items;
    // Room for one element even when empty, so that an empty array of T
    // still has an address (null means "not an array of T").
    explicit ArrayData(std::vector<T> v) : items(std::move(v)) {
        if (items.empty()) items.reserve(1);
    }
    size_t count() const override { return items.size(); }
    bool equals(const ArrayBase& other) const override {
        auto* o = dynamic_cast<const ArrayData<T>*>(&other);
        if (!o) return false;
        if constexpr (std::is_floating_point_v<T>)
            return o->items.size() == items.size() &&
                   (items.empty() || std::memcmp(o->items.data(), items.data(), items.size() * sizeof(T)) == 0);
        else
            return o->items == items;
    }
    size_t hash() const override {
        size_t h = items.size();
        for (const T& item : items) h = h * 1000003u ^ hashOf(item);
        return h;
    }
    void appendElement(JString& out, size_t index, bool withTypes) const override {
        appendScalar(out, items[index], withTypes);
    }
    const T* data() const { return items.data(); }
};

// bool elements kept one byte each so that the array has an address.
template <>
struct ArrayData<bool> : ArrayBase {
    std::unique_ptr<bool[]> items;
    size_t n;
    explicit ArrayData(const std::vector<bool>& v) : items(new bool[v.size() ? v.size() : 1]), n(v.size()) {
        for (size_t i = 0; i < n; ++i) items[i] = v[i];
    }
    size_t count() const override { return n; }
    bool equals(const ArrayBase& other) const override {
        auto* o = dynamic_cast<const ArrayData<bool>*>(&other);
        if (!o || o->n != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (o->items[i] != items[i]) return false;
        return true;
    }
    size_t hash() const override {
        size_t h = n;
        for (size_t i = 0; i < n; ++i) h = h * 31 + items[i];
        return h;
    }
    void appendElement(JString& out, size_t index, bool withTypes) const override {
        appendScalar(out, items[index], withTypes);
    }
    const bool* data() const { return items.get(); }
};

// The stored form of each value type: tables are shared.
template <class T>
struct Stored {
    using type = T;
    static const T& wrap(const T& v) { return v; }
    static const T* address(const type& v) { return &v; }
};
template <>
struct Stored<Hashtable> {
    using type = std::shared_ptr<const Hashtable>;
    static type wrap(const Hashtable& v) { return std::make_shared<const Hashtable>(v); }
    static const Hashtable* address(const type& v) { return v.get(); }
};
template <>
struct Stored<DictionaryBase> {
    using type = std::shared_ptr<const DictionaryBase>;
    static type wrap(const DictionaryBase& v) { return std::make_shared<const DictionaryBase>(v); }
    static const DictionaryBase* address(const type& v) { return v.get(); }
};
}  // namespace Internal

template <class T>
Object Object::single(const T& value) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<const Object&>(value);
    } else if constexpr (std::is_array_v<T> || std::is_pointer_v<T>) {
        // Literals and C strings (wide, or UTF-8) become texts.
        return single<JString>(JString(value));
    } else if constexpr (std::is_base_of_v<DictionaryBase, T>) {
        Object o;
        o.mType = TypeCode::DICTIONARY;
        o.mData = Internal::Stored<DictionaryBase>::wrap(static_cast<const DictionaryBase&>(value));
        return o;
    } else {
        Object o;
        o.mType = TypeOf<T>::code;
        o.mData = typename Internal::Stored<T>::type(Internal::Stored<T>::wrap(value));
        return o;
    }
}

template <class T>
Object Object::array(std::vector<T> elements, std::vector<int> sizes) {
    Object o;
    if (sizes.empty()) sizes.push_back(static_cast<int>(elements.size()));
    for (int& s : sizes)
        if (s < 0) s = 0;
    long long n = 1;
    for (int s : sizes) n *= s;
    elements.resize(static_cast<size_t>(n));
    o.mType = TypeOf<T>::code;
    o.mSizes = std::move(sizes);
    o.mData = std::shared_ptr<const Internal::ArrayBase>(std::make_shared<const Internal::ArrayData<T>>(std::move(elements)));
    return o;
}

template <class T>
const T* Object::getValueAddress() const {
    if constexpr (std::is_same_v<T, Object>) {
        return this;
    } else if constexpr (std::is_same_v<T, DictionaryBase>) {
        if (!mSizes.empty()) return nullptr;
        auto* p = std::get_if<std::shared_ptr<const DictionaryBase>>(&mData);
        return p ? p->get() : nullptr;
    } else {
        if (!mSizes.empty() || mType != TypeOf<T>::code) return nullptr;
        auto* p = std::get_if<typename Internal::Stored<T>::type>(&mData);
        return p ? Internal::Stored<T>::address(*p) : nullptr;
    }
}

template <class T>
const T* Object::getArrayAddress() const {
    if (mSizes.empty() || mType != TypeOf<T>::code) return nullptr;
    auto* p = std::get_if<std::shared_ptr<const Internal::ArrayBase>>(&mData);
    if (!p || !*p) return nullptr;
    auto* a = dynamic_cast<const Internal::ArrayData<T>*>(p->get());
    if (!a) return nullptr;
    // An empty array still has an address, so that it reads as an array.
    static const T kNone{};
    return a->count() ? a->data() : &kNone;
}

template <class K, class V>
void Hashtable::put(const K& key, const V& value) {
    put(Object::single<K>(key), Object::single<V>(value));
}
template <class K>
void Hashtable::put(const K& key) {
    put(Object::single<K>(key), Object());
}
template <class K>
const Object* Hashtable::getValue(const K& key) const {
    return getValue(Object::single<K>(key));
}
template <class K>
bool Hashtable::contains(const K& key) const {
    return contains(Object::single<K>(key));
}
template <class K>
void Hashtable::remove(const K& key) {
    remove(Object::single<K>(key));
}

}  // namespace Common
}  // namespace ExitGames

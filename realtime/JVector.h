// The realtime layer's list: a growable array with the element operations the
// load-balancing client uses, compared element by element.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace ExitGames {
namespace Common {

template <class T>
class JVector {
public:
    JVector() = default;
    JVector(std::initializer_list<T> items) : mItems(items) {}
    JVector(const T* items, unsigned int count) : mItems(items, items + count) {}
    explicit JVector(std::vector<T> items) : mItems(std::move(items)) {}

    unsigned int getSize() const { return static_cast<unsigned int>(mItems.size()); }
    bool isEmpty() const { return mItems.empty(); }
    unsigned int getCapacity() const { return static_cast<unsigned int>(mItems.capacity()); }
    void ensureCapacity(unsigned int capacity) { mItems.reserve(capacity); }

    const T& operator[](unsigned int index) const { return mItems[index]; }
    T& operator[](unsigned int index) { return mItems[index]; }
    const T& getElementAt(unsigned int index) const { return mItems[index]; }
    const T& getFirstElement() const { return mItems.front(); }
    const T& getLastElement() const { return mItems.back(); }
    const T* getCArray() const { return mItems.data(); }

    void addElement(const T& item) { mItems.push_back(item); }
    void insertElementAt(const T& item, unsigned int index) {
        mItems.insert(mItems.begin() + std::min<size_t>(index, mItems.size()), item);
    }
    void setElementAt(const T& item, unsigned int index) {
        if (index < mItems.size()) mItems[index] = item;
    }
    // Removes the element at `index`; an index past the end changes nothing.
    void removeElementAt(unsigned int index) {
        if (index < mItems.size()) mItems.erase(mItems.begin() + index);
    }
    // Removes the first element equal to `item`; returns whether there was one.
    bool removeElement(const T& item) {
        auto it = std::find(mItems.begin(), mItems.end(), item);
        if (it == mItems.end()) return false;
        mItems.erase(it);
        return true;
    }
    void removeAllElements() { mItems.clear(); }
    bool contains(const T& item) const { return std::find(mItems.begin(), mItems.end(), item) != mItems.end(); }
    // Index of the first element equal to `item`, -1 when absent.
    int getIndexOf(const T& item) const {
        auto it = std::find(mItems.begin(), mItems.end(), item);
        return it == mItems.end() ? -1 : static_cast<int>(it - mItems.begin());
    }

    bool operator==(const JVector& other) const { return mItems == other.mItems; }
    bool operator!=(const JVector& other) const { return mItems != other.mItems; }

    typename std::vector<T>::const_iterator begin() const { return mItems.begin(); }
    typename std::vector<T>::const_iterator end() const { return mItems.end(); }
    typename std::vector<T>::iterator begin() { return mItems.begin(); }
    typename std::vector<T>::iterator end() { return mItems.end(); }
    const std::vector<T>& items() const { return mItems; }

private:
    std::vector<T> mItems;
};

}  // namespace Common
}  // namespace ExitGames

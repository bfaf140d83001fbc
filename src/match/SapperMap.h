// The one generic board grid: width x height values in one row-major block,
// with bounds-checked access. (0, 0) is the top-left cell; the size never
// changes; every value starts as zero.
//
// Whole-map passes of the match core visit rows from top to bottom and,
// within a row, columns from left to right; outcomes that depend on visiting
// order (which bomb explodes first in a frame, the order of cells in the map
// message) follow from it.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "match/GameDefinitions.h"
#include "monsters/MonsterType.h"

template <class T>
class SapperMapTemplate {
public:
    SapperMapTemplate(unsigned int width, unsigned int height)
        : mWidth(width), mHeight(height), mCells(static_cast<size_t>(width) * height, T{}), mRows(height) {
        for (unsigned int y = 0; y < height; ++y) mRows[y] = mCells.data() + static_cast<size_t>(y) * width;
    }
    virtual ~SapperMapTemplate() = default;
    SapperMapTemplate(const SapperMapTemplate&) = delete;
    SapperMapTemplate& operator=(const SapperMapTemplate&) = delete;

    unsigned int getWidth() const { return mWidth; }
    unsigned int getHeight() const { return mHeight; }
    PointUInt getSize() const { return PointUInt{mWidth, mHeight}; }

    // Outside the map: asserts and gives the zero value.
    T getTile(unsigned int x, unsigned int y) const {
        if (!isInsideMap(x, y)) {
            ENGINE_ASSERT(false, "Trying to fetch a tile with and invalid x,y pos!");
            return T{};
        }
        return mRows[y][x];
    }
    T getTile(const PointInt& p) const {
        return getTile(static_cast<unsigned int>(p.x), static_cast<unsigned int>(p.y));
    }
    // Outside the map: the zero value, silently.
    T getTileOrNULL(unsigned int x, unsigned int y) const { return isInsideMap(x, y) ? mRows[y][x] : T{}; }

    // Outside the map: asserts and stores nothing.
    void setTile(unsigned int x, unsigned int y, T value) {
        if (!isInsideMap(x, y)) {
            ENGINE_ASSERT(false, "Trying to fetch a tile with and invalid x,y pos!");
            return;
        }
        mRows[y][x] = value;
    }
    void setTile(const PointInt& p, T value) {
        setTile(static_cast<unsigned int>(p.x), static_cast<unsigned int>(p.y), value);
    }

    bool isInsideMap(int x, int y) const {
        return x >= 0 && y >= 0 && static_cast<unsigned int>(x) < mWidth && static_cast<unsigned int>(y) < mHeight;
    }
    bool isInsideMap(unsigned int x, unsigned int y) const { return x < mWidth && y < mHeight; }

    // The row table: entry y points at the first value of row y. For the
    // per-frame passes that walk every cell.
    T* const* getGameArenaHAX() const { return mRows.data(); }

private:
    unsigned int mWidth;
    unsigned int mHeight;
    std::vector<T> mCells;
    std::vector<T*> mRows;
};

class ModelTile;

// The match map: the grid of cells, which it owns, and the players' start
// positions by start slot (1 to 8 in practice).
class SapperMap : public SapperMapTemplate<ModelTile*> {
public:
    SapperMap(unsigned int width, unsigned int height) : SapperMapTemplate<ModelTile*>(width, height) {}
    // Deletes every cell (and with it its bomb), then clears the start table.
    ~SapperMap() override;

    void setStartPosition(int slot, const PointInt& cell) { mStartPositions[slot] = cell; }
    // The start cell of exactly that slot, or nothing.
    std::optional<PointInt> getStartPosition(int slot) const;
    const std::map<int, PointInt>& getStartPositions() const { return mStartPositions; }
    bool hasStartPositions() const { return !mStartPositions.empty(); }
    void clearStartPositions() { mStartPositions.clear(); }

private:
    std::map<int, PointInt> mStartPositions;
};

class SapperMapDef : public SapperMapTemplate<TileState> {
public:
    using SapperMapTemplate<TileState>::SapperMapTemplate;
};

class SapperMapItems : public SapperMapTemplate<TileItem> {
public:
    using SapperMapTemplate<TileItem>::SapperMapTemplate;
};

class SapperMapMonsters : public SapperMapTemplate<MonsterType> {
public:
    using SapperMapTemplate<MonsterType>::SapperMapTemplate;
};

// The catalogue's fixed tables, in id order (internal to the catalogue).
#pragma once

#include <cstdint>

namespace catalogue_tables {

struct NamePrice {
    const char* name;
    int price;
};

struct BodyRow {
    const char* atlas;
    const char* icon;
    int price;
    int finishRequirement;   // tournaments finished
    int victoryRequirement;  // tournaments won
};

struct AccessoryRow {
    const char* name;
    int type;
    int price;
};

struct Rgb {
    uint8_t r, g, b;
};

// One ready-made costume. It is copied index for index into a CostumeIDs, so accessory[i] must be
// an id of slot type i, and an unused slot holds id 0, 1 or 2.
struct PresetRow {
    int hat, head, hair;
    Rgb hairColor;
    int body;
    int accessory[3];
    Rgb accessoryColor[3];
};

// Each amount is the extent of its array below. A definition with too many rows does not compile,
// while one with too few is silently padded with zeroed rows.
constexpr int kAmountOfHats = 61;
constexpr int kAmountOfHeads = 103;
constexpr int kAmountOfHairs = 56;
constexpr int kAmountOfBodies = 80;
constexpr int kAmountOfAccessories = 66;
constexpr int kAmountOfTaunts = 11;
constexpr int kAmountOfGreetings = 35;
constexpr int kAmountOfBombs = 41;
constexpr int kAmountOfFlags = 206;
constexpr int kAmountOfRanks = 20;
// Rows 33 to 37 double as the president costumes, so a row inserted before them shifts those too.
constexpr int kAmountOfPresets = 39;

extern const NamePrice kHats[kAmountOfHats];
extern const NamePrice kHeads[kAmountOfHeads];
extern const NamePrice kHairs[kAmountOfHairs];
extern const BodyRow kBodies[kAmountOfBodies];
extern const AccessoryRow kAccessories[kAmountOfAccessories];
extern const NamePrice kTaunts[kAmountOfTaunts];
extern const NamePrice kGreetings[kAmountOfGreetings];
extern const char* const kBombs[kAmountOfBombs];
extern const char* const kFlags[kAmountOfFlags];
extern const int kRankThresholds[kAmountOfRanks];
extern const PresetRow kPresets[kAmountOfPresets];

}  // namespace catalogue_tables

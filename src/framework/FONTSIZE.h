// Text sizes as an index into the two font-size tables of VUU (bitmap-font
// total scale and system-font point size). 0 is the smallest; SIZE_UNCHANGED
// (11) leaves a label's size as it is.
#pragma once

namespace FONTSIZE {

enum FontSizeEnum {
    SIZE_0 = 0,
    SIZE_1 = 1,
    SIZE_2 = 2,
    SIZE_3 = 3,
    SIZE_4 = 4,
    SIZE_5 = 5,
    SIZE_6 = 6,
    SIZE_7 = 7,
    SIZE_8 = 8,
    SIZE_9 = 9,
    SIZE_10 = 10,
    SIZE_UNCHANGED = 11,
};

// Number of entries of each table (one more than the largest size index).
constexpr int TABLE_SIZE = 12;

}  // namespace FONTSIZE

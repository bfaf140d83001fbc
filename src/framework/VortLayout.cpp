/*
 * Defines the layout globals; a 1600 x 960 window makes both ratios 2.
 */
#include "framework/VortLayout.h"

float WIN_WIDTH = 800.f;
float WIN_HEIGHT = 480.f;
float RATEX = 0.f;
float RATEY = 0.f;

void initValues(float width, float height) {
    WIN_WIDTH = width;
    WIN_HEIGHT = height;
    RATEX = width / 800.f;
    RATEY = height / 480.f;
}

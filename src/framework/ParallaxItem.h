// Parallax layer definitions: folder + "/settings.txt", a text file read line
// by line. "STOP" or the end of the text ends it; lines starting with "#" are
// skipped; the first other line is the master scale ("%f"); then every five
// lines describe one item: the sprite name (the item's file becomes
// "assets/" + folder + "/" + name), the z order ("%d"), the scale ("%f"),
// the parallax ratio ("%f %f") and the position offset ("%f %f"). Empty
// lines count as values (a value that does not parse leaves the field 0).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

struct ParallaxItem {
    std::string spriteFile;
    int z = 0;
    float scale = 0.f;
    engine::Vec2 ratio;
    engine::Vec2 offset;
};

// The items in file order; the master scale is written only when the file
// names one. A missing file gives no items (with a log line).
std::vector<ParallaxItem> readItems(const std::string& folder, float& masterScale);
// The same from the text of a settings file of that folder.
std::vector<ParallaxItem> readItemsFromText(const std::string& text, const std::string& folder, float& masterScale);
// The same, each item allocated separately and owned by the caller.
std::vector<std::unique_ptr<ParallaxItem>> readItemsPtr(const std::string& folder, float& masterScale);

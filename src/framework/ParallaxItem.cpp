/*
 * Parses parallax settings with a small line-driven state machine. readItemsPtr calls readItems,
 * which loads the file and hands its text to readItemsFromText. There haveScale marks whether the
 * master scale line has been used up, and field counts through the five lines of an item.
 */
#include "framework/ParallaxItem.h"

#include <cstdio>
#include <optional>

#include "engine/FileUtils.h"
#include "engine/Log.h"

std::vector<ParallaxItem> readItems(const std::string& folder, float& masterScale) {
    const std::string file = folder + "/settings.txt";
    const std::optional<std::string> text = engine::FileUtils::getInstance()->getStringFromFile(file);
    // The master scale keeps the caller's value on this path, so the caller should set a default
    // first.
    if (!text) {
        engine::log("readItems: %s not found", file.c_str());
        return {};
    }
    return readItemsFromText(*text, folder, masterScale);
}

std::vector<ParallaxItem> readItemsFromText(const std::string& content, const std::string& folder,
                                            float& masterScale) {
    std::vector<ParallaxItem> items;
    const std::string* text = &content;
    bool haveScale = false;
    int field = 0;
    size_t pos = 0;
    while (pos < text->size()) {
        size_t end = text->find('\n', pos);
        std::string line = text->substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text->size() : end + 1;
        // Files with Windows line ends would otherwise fail the STOP comparison and leave a
        // carriage return in the sprite's path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "STOP") break;
        if (!line.empty() && line[0] == '#') continue;
        if (!haveScale) {
            float scale = 0.f;
            if (std::sscanf(line.c_str(), "%f", &scale) == 1) masterScale = scale;
            // Set even when the number did not parse: the line is used up as the scale and the
            // caller's value stays. An empty first line therefore counts as the scale too.
            haveScale = true;
            continue;
        }
        // Field 0 adds the item that fields 1 to 4 fill in, so items.back() is valid in those
        // cases. A text that ends partway through an item still returns it, with the remaining
        // fields at their defaults.
        switch (field) {
            case 0: {
                ParallaxItem item;
                item.spriteFile = "assets/" + folder + "/" + line;
                items.push_back(item);
                break;
            }
            case 1: std::sscanf(line.c_str(), "%d", &items.back().z); break;
            case 2: std::sscanf(line.c_str(), "%f", &items.back().scale); break;
            case 3: std::sscanf(line.c_str(), "%f %f", &items.back().ratio.x, &items.back().ratio.y); break;
            case 4: std::sscanf(line.c_str(), "%f %f", &items.back().offset.x, &items.back().offset.y); break;
        }
        // Skipped and scale lines never get here, so a comment between two values does not shift
        // the fields.
        field = (field + 1) % 5;
    }
    return items;
}

std::vector<std::unique_ptr<ParallaxItem>> readItemsPtr(const std::string& folder, float& masterScale) {
    std::vector<std::unique_ptr<ParallaxItem>> out;
    for (ParallaxItem& item : readItems(folder, masterScale)) out.push_back(std::make_unique<ParallaxItem>(item));
    return out;
}

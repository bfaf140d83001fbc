// Sprite frames (a rectangle of a texture) and the cache of named frames.
//
// Sheet description format (JSON; our own, read by addSpriteFramesWithFile):
//
//     {
//       "texture": "explosion.png",
//       "frames": {
//         "exp_01.png": {"x": 0,  "y": 0, "w": 64, "h": 64},
//         "exp_02.png": {"x": 64, "y": 0, "w": 64, "h": 64}
//       }
//     }
//
//  - "texture" names the sheet picture relative to the folder of the
//    description file; when no such file is there, it is looked up as a
//    picture name through the search paths. Without "texture" the picture is
//    the description's path with its extension replaced by ".png". A missing
//    picture gives the usual placeholder (see TextureCache).
//  - "frames" maps a frame name to its rectangle in pixels of the sheet,
//    origin top-left; x, y >= 0 and w, h > 0, all numbers.
//  - Frames are never rotated nor trimmed in our sheets: a frame is exactly
//    its rectangle, and its original size is the rectangle's size.
//  - A missing description, malformed JSON or any invalid entry is logged
//    and the whole description adds nothing. A frame name already in the
//    cache is replaced.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // Autoreleased. A null texture gives a frame that draws nothing.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // The texture through the texture cache.
    static SpriteFrame* create(const std::string& picture, const Rect& rect);
    SpriteFrame() = default;
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return mTexture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return mRect; }
    void setRect(const Rect& rect) { mRect = rect; }
    Size getOriginalSize() const { return mRect.size; }
    SpriteFrame* clone() const;

private:
    Texture2D* mTexture = nullptr;
    Rect mRect;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads a sheet description (see the top of this file); false when it
    // added nothing. Loading the same description again reloads it.
    bool addSpriteFramesWithFile(const std::string& descriptionPath);
    // The same from description text; `descriptionPath` only serves to find
    // the sheet picture and in log lines.
    bool addSpriteFramesWithJson(const std::string& json, const std::string& descriptionPath);
    bool isSpriteFramesWithFileLoaded(const std::string& descriptionPath) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and a log line) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return mFrames.count(name) != 0; }
    size_t frameCount() const { return mFrames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& descriptionPath);
    // Frames only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    // Test support: drops every frame.
    void reset() { removeSpriteFrames(); }

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, SpriteFrame*> mFrames;
    // Description path -> names of the frames it added.
    std::unordered_map<std::string, std::vector<std::string>> mLoadedFiles;
};

}  // namespace engine

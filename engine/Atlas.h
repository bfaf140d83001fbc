// A texture atlas for skeletons: one texture and named rectangles in it.
//
// Atlas file format (JSON, extension ".atlas"):
//
//     {
//       "texture": "hahmo_orange.png",
//       "regions": {
//         "body_front": [0, 0, 260, 240],
//         "head":       [260, 0, 300, 280]
//       }
//     }
//
//  - "texture" is the picture's path relative to the atlas file's folder
//    ("characters/hahmo_orange.atlas" with "hahmo_orange.png" names the
//    picture "characters/hahmo_orange.png"). When it is left out the picture
//    is the atlas path with its extension replaced by ".png".
//  - "regions" maps a region name to [x, y, width, height] in pixels of the
//    texture, origin at the top-left corner. x and y are 0 or more, width and
//    height above 0, all at most 16384. Region names are unique (JSON object
//    keys); a repeated key keeps the last one.
//  - Other members are ignored, so files may carry notes.
//
// The texture is asked of the texture cache on first use (drawing), so a
// headless match never touches pictures. A missing picture never fails: the
// texture cache gives a placeholder, and then every region draws as its own
// placeholder box (a picture named "<texture>#<region>", coloured from that
// name, stretched over the region's quad), so the parts of a character can
// be told apart in a screenshot. A region missing from the atlas draws the
// same kind of box.
#pragma once

#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

struct AtlasRegion {
    std::string name;
    Rect rect;  // pixels of the texture, origin top-left
};

class Atlas : public Ref {
public:
    // Reads and parses an atlas file (a resource path). Null, with the reason
    // in `error` when given, when the file is missing or malformed; nothing is
    // logged here (callers decide how loud a failure is).
    static Atlas* createFromFile(const std::string& atlasFile, std::string* error = nullptr);
    // Parses atlas text; `atlasFile` names the atlas (for the texture path).
    static Atlas* createFromString(const std::string& text, const std::string& atlasFile, std::string* error = nullptr);
    // An atlas without regions (for a missing atlas file): everything drawn
    // from it is a placeholder box.
    static Atlas* createEmpty(const std::string& atlasFile);

    const std::string& getFile() const { return mFile; }
    const std::string& getTexturePath() const { return mTexturePath; }
    const AtlasRegion* findRegion(const std::string& name) const;
    size_t getRegionCount() const { return mRegions.size(); }
    const std::map<std::string, AtlasRegion>& getRegions() const { return mRegions; }

    // The texture, loaded through the texture cache on first call; never null
    // (a placeholder when the picture is missing).
    Texture2D* getTexture();
    // The placeholder box drawn for `regionName` when the texture or the
    // region is missing; made once per region and kept by the atlas.
    Texture2D* getRegionPlaceholder(const std::string& regionName);

    Atlas() = default;
    ~Atlas() override;

private:

    std::string mFile;
    std::string mTexturePath;
    std::map<std::string, AtlasRegion> mRegions;
    Texture2D* mTexture = nullptr;                  // retained
    std::map<std::string, Texture2D*> mPlaceholders;  // retained
};

}  // namespace engine

// A level's board as its description gives it (text rows or an editor map
// definition), and the checks an authored level must pass: a start that can
// reach every cell it needs by walking or blasting, doors that can open, and
// enough monsters, merchants, power sources, keys and bricks for the level's
// objectives.
#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "campaign/CampaignLevels.h"
#include "campaign/LevelInfo.h"

namespace campaigntest {

// The order is by row, then column, the same order index() gives, so {5, 1} sorts before {0, 2}.
// The fences map relies on it for its keys.
struct Cell {
    int c = 0;
    int r = 0;
    bool operator<(const Cell& o) const { return r != o.r ? r < o.r : c < o.c; }
    bool operator==(const Cell& o) const { return c == o.c && r == o.r; }
};

// What the level asks of its board besides its objectives.
struct LevelRules {
    // When set, checkKeys() counts just the keys laid out on the board and those that monsters
    // drop.
    bool noHiddenKeys = false;        // a boss or bonus level: the generator hides no keys
    bool monsterKeysCount = false;    // hidden keys are fewer by the keys monsters drop
    // Both column bounds are exclusive: with 4, the first column that counts is 5. check() uses
    // this lower bound when the start lies in columns 0 to 3 or in row 0, and uses 1 otherwise.
    int minAnimalColumn = 4;
    int maxAnimalColumn = -1;         // -1: no bound
    // Multiplies the amount of a kill objective, so 4 kills with a factor of 2 need 8 monsters.
    int killFactor = 1;               // a bonus level's kill count grows with replays
    // These count towards kill and save objectives and are asked for key drops, just like monsters
    // standing on the board.
    std::vector<int> bossKinds;       // monsters the generator adds
    std::vector<Cell> bossCells;
    // Takes a monster kind and returns how many keys one such monster drops; it is called once for
    // each monster, so two of a kind count twice.
    std::function<int(int)> keyDrops = [](int) { return 0; };
};

// A factory fills the parallel arrays, check() derives reachability from them and compares it with
// the objectives, and report() prints what was found. The arrays share one row-major index and
// hold w * h entries. Problems met while reading land in the same list as those from check(),
// which appends without clearing, so a second call would list its findings twice.
class ContentBoard {
public:
    int w = 0;
    int h = 0;
    // The numeric codes of the two sources are brought to one set here: state says what a cell is
    // made of, and 0 in the other three means nothing there.
    std::vector<int> state, item, monster, portal;
    std::vector<int> byte;  // text rows only
    std::map<Cell, int> fences;
    bool editor = false;
    // Column of the marker in the outer ring from which hidden keys may lie; -1 makes checkKeys()
    // fall back on the level's minKeyPosition.
    int minKeyColumn = -1;
    std::vector<std::string> problems;

    static ContentBoard fromRows(const MapRows& rows) {
        ContentBoard b;
        b.h = MAP_ROW_COUNT;
        b.w = static_cast<int>(rows[0].size());
        b.resize();
        for (int r = 0; r < b.h; ++r) {
            // The arrays are sized from row 0, so a row of another width ends the reading. The
            // cells not yet read keep state 1 with nothing on them, and the recorded problem tells
            // that the board is incomplete.
            if (static_cast<int>(rows[r].size()) != b.w) {
                b.problems.push_back("row " + std::to_string(r) + " has another width");
                return b;
            }
            for (int c = 0; c < b.w; ++c) {
                // The cast keeps bytes above 127 positive; as a signed char, 129 would be -127 and
                // miss the portal range below.
                const unsigned char v = static_cast<unsigned char>(rows[r][c]);
                int s = 1;
                int i = 0;
                if (!legendEntry(v, s, i)) b.problem("byte " + std::to_string(v) + " outside the legend", c, r);
                const int k = b.index(c, r);
                b.byte[k] = v;
                b.state[k] = s;
                b.item[k] = i;
                if (v >= 1 && v <= 28) b.monster[k] = v;
                // The portal stores the kind it brings, in the numbering of the monster bytes:
                // byte 133 gives 5, the same kind as 'M' on the next line.
                if (v >= 129 && v <= 158) b.portal[k] = v - 128;
                if (v == 'M') b.portal[k] = 5;
                if (b.inRing(c, r)) {
                    // The marker is turned into plain wall whatever the legend gave, so it is not
                    // counted as an item. If the ring holds several, the last one in row order
                    // sets the column.
                    if (v == 'k') {
                        b.state[k] = 3;
                        b.item[k] = 0;
                        b.minKeyColumn = c;
                    } else if (v != '#' && s != 11) {
                        b.problem("ring cell is no wall", c, r);
                    }
                }
            }
        }
        return b;
    }

    // The items, monsters and fences layers are read at the size of the tiles layer. byte stays 0
    // throughout, so the methods that look at it test editor first.
    static ContentBoard fromDefinition(const MapDefinition& def) {
        ContentBoard b;
        b.editor = true;
        b.w = static_cast<int>(def.tiles->getWidth());
        b.h = static_cast<int>(def.tiles->getHeight());
        b.resize();
        for (int r = 0; r < b.h; ++r) {
            for (int c = 0; c < b.w; ++c) {
                const int k = b.index(c, r);
                const int code = def.tiles->getTile(c, r);
                int s = 1;
                int i = 0;
                if (b.inRing(c, r)) {
                    // In the ring, a code outside 1 to 26 becomes wall, and 49 to 51 are then
                    // changed to pylons two lines below. Code 50 goes 3, then 11; code 5 stays 5
                    // and is reported.
                    s = code == 34 || code < 1 || code > 26 ? 3 : code;
                    if (code == 34) b.minKeyColumn = c;
                    if (code >= 49 && code <= 51) s = 11;
                    if (s != 3 && s != 11) b.problem("ring cell is no wall", c, r);
                } else if (code >= 1 && code <= 26) {
                    s = code;
                    // Codes 2 and 28 both make a brick, but this one carries item 28. It can
                    // therefore still hide a key in checkKeys(), while hiddenMonsterRoom() passes
                    // over it because it is not empty.
                    if (code == 2) i = 28;
                } else if (code == 28) {
                    s = 2;
                } else if (code == 32 || code == 33) {
                    i = 13;
                } else if (code == 35) {
                    i = 29;
                } else if (code >= 36 && code <= 39) {
                    s = code == 36 ? 22 : code == 37 ? 21 : code == 38 ? 14 : 15;
                } else if (code >= 40 && code <= 46) {
                    s = 20;
                } else if (code == 47 || code == 48) {
                    s = 25;
                } else if (code >= 49 && code <= 51) {
                    s = 11;
                } else if (code == 52) {
                    s = 12;
                }
                const int extraItem = def.items->getTile(c, r);
                // The items layer wins over an item that came with the tile, such as the start
                // from code 35; 0 and 40 leave the tile's item in place.
                if (extraItem != 0 && extraItem != 40) i = extraItem;
                b.state[k] = s;
                b.item[k] = i;
                b.monster[k] = def.monsters->getTile(c, r);
                if (s == 18) b.portal[k] = 16;
                const int fence = def.fences->getTile(c, r);
                if (fence >= 29 && fence <= 31) b.fences[{c, r}] = fence;
            }
        }
        return b;
    }

    int index(int c, int r) const { return r * w + c; }
    // The outermost rows and columns are the ring, so a cell inside has four neighbours on the
    // board and can be looked around without bounds checks.
    bool inside(int c, int r) const { return c > 0 && r > 0 && c < w - 1 && r < h - 1; }
    bool inRing(int c, int r) const { return !inside(c, r); }
    int st(int c, int r) const { return state[index(c, r)]; }

    // The test receives an array index, not coordinates, and the cells come back in row order.
    std::vector<Cell> cellsWhere(const std::function<bool(int k)>& test) const {
        std::vector<Cell> out;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (test(index(c, r))) out.push_back({c, r});
        return out;
    }

    // Returns {-1, -1} for no start as well as for several. check() stops on that value, and
    // startHasEscape() and hiddenMonsterRoom() must not be called with it, since they use the
    // coordinates unchecked.
    Cell start() const {
        auto starts = cellsWhere([&](int k) { return item[k] == 29; });
        return starts.size() == 1 ? starts[0] : Cell{-1, -1};
    }

    // --- passability --------------------------------------------------------

    static bool walkable(int s) { return s == 1 || s == 14 || s == 16 || s == 17 || s == 18 || s == 19 || s == 20 || s == 21 || s == 24 || s == 25; }
    // Fire burns these cells but stops at them, which is why firePasses() leaves them out.
    static bool blastable(int s) { return s == 2 || s == 6 || s == 7 || s == 9 || s == 10 || s == 12; }
    static bool firePasses(int s) { return walkable(s) || s == 13 || s == 15 || s == 22 || s == 23; }

    // Collects the groups for which a switch exists anywhere on the board, without asking whether
    // the hero can reach it. Editor tiles carry no group here, so a single switch stands for all
    // seven.
    std::set<int> switchGroups() const {
        std::set<int> groups;
        for (int k = 0; k < w * h; ++k) {
            const int s = state[k];
            if (editor) {
                if (s == 19 || s == 20 || s == 24 || s == 25) groups = {1, 2, 3, 4, 5, 6, 7};
                continue;
            }
            if (s == 19 || s == 20) {
                // Upper and lower case name the same group, so 'X' and 'x' both add 3.
                switch (std::tolower(byte[k])) {
                    case 'v': groups.insert(1); break;
                    case 'c': groups.insert(2); break;
                    case 'x': groups.insert(3); break;
                    case 'z': groups.insert(4); break;
                    case 'a': groups.insert(5); break;
                    default: break;
                }
            }
            if (s == 24 || s == 25) groups.insert(byte[k] == '%' ? 7 : 6);
        }
        return groups;
    }

    // Four byte values are bound to group 6 or 7 alone; other cells go by their state. With just
    // group 3 on the board, a cell of state 22 opens and one of state 15 does not. Meant for cells
    // of those two states, as enterable() calls it.
    bool switchPassable(int k, const std::set<int>& groups) const {
        if (!editor && (byte[k] == 0xC5 || byte[k] == 0xE5)) return groups.count(6) > 0;
        if (!editor && (byte[k] == 0xC4 || byte[k] == 0xE4)) return groups.count(7) > 0;
        if (state[k] == 15) return groups.count(1) || groups.count(2) || groups.count(4);
        return groups.count(1) || groups.count(3) || groups.count(5);
    }

    // Blastable cells count as enterable because the hero can clear them first. States 13 and 23
    // let fire through but are refused here, so burnt() can cover them while walked() cannot.
    bool enterable(int k, const std::set<int>& groups) const {
        const int s = state[k];
        if (walkable(s) || blastable(s)) return true;
        if (s == 15 || s == 22) return switchPassable(k, groups);
        return false;
    }

    // A fence is stored with one cell and lies on its edge to the next row (29), the next column
    // (30) or both (31). Moving down or right therefore asks the cell being left, moving up or
    // left the cell being entered. The last return takes b to be the left neighbour, so the two
    // cells must be adjacent.
    bool fenceBetween(Cell a, Cell b) const {
        auto code = [&](Cell p) {
            auto it = fences.find(p);
            return it == fences.end() ? 0 : it->second;
        };
        if (b.r == a.r + 1) return code(a) == 29 || code(a) == 31;
        if (b.r == a.r - 1) return code(b) == 29 || code(b) == 31;
        if (b.c == a.c + 1) return code(a) == 30 || code(a) == 31;
        return code(b) == 30 || code(b) == 31;
    }

    // Permanent beams of text rows: tag -> cells between two paired pylons.
    std::map<int, std::set<int>> beams() const {
        std::map<int, std::set<int>> out;
        if (editor) return out;
        auto tagOf = [](int v) { return v == 'R' ? 15 : v == 'q' ? 16 : v == 'Q' ? 17 : v == 'f' ? 18 : v == 'h' ? 19 : 0; };
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const int tag = tagOf(byte[index(c, r)]);
                if (!tag) continue;
                // Looking down and right is enough, since a pair is found from its upper or left
                // pylon. A pylon paired downwards is not tried to the right.
                for (auto [dc, dr] : {std::pair{0, 1}, std::pair{1, 0}}) {
                    std::set<int> cells;
                    bool paired = false;
                    for (int x = c + dc, y = r + dr; x < w && y < h; x += dc, y += dr) {
                        const int s = st(x, y);
                        if (s == 11) {
                            // The first pylon met ends the search, whatever its tag: a different
                            // tag leaves the line unpaired, and so do two pylons side by side,
                            // with no cell between them.
                            paired = !cells.empty() && tagOf(byte[index(x, y)]) == tag;
                            break;
                        }
                        if (s == 3) break;
                        cells.insert(index(x, y));
                    }
                    if (paired) {
                        out[tag].insert(cells.begin(), cells.end());
                        break;
                    }
                }
            }
        }
        return out;
    }

    // Cells the hero walks to, blasting what burns on the way; permanent
    // beams go out once their power source is reached.
    std::set<int> walked() const {
        // Floods the board from the start with the beam cells barred, puts out the beams whose
        // source was reached, and starts again until nothing changes. If U is in the open and w
        // lies behind the R beam, pass one frees the R beam, pass two reaches w and frees the q
        // beam, and pass three returns the final set.
        const Cell s = start();
        if (s.c < 0) return {};
        const std::set<int> groups = switchGroups();
        auto beamCells = beams();
        std::map<int, std::vector<int>> sources;
        for (int k = 0; k < w * h; ++k) {
            const int v = editor ? 0 : byte[k];
            // The tags must match those in beams(), since they tie a source to its pylons: U to R,
            // w to q, W to Q, F to f and H to h.
            const int tag = v == 'U' ? 15 : v == 'w' ? 16 : v == 'W' ? 17 : v == 'F' ? 18 : v == 'H' ? 19 : 0;
            if (tag) sources[tag].push_back(k);
        }
        std::set<int> locked;
        for (auto& [tag, cells] : beamCells) locked.insert(cells.begin(), cells.end());
        while (true) {
            std::set<int> seen{index(s.c, s.r)};
            std::deque<Cell> queue{s};
            while (!queue.empty()) {
                const Cell p = queue.front();
                queue.pop_front();
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const Cell q{p.c + dc, p.r + dr};
                    if (q.c < 0 || q.r < 0 || q.c >= w || q.r >= h) continue;
                    const int k = index(q.c, q.r);
                    if (seen.count(k) || locked.count(k) || !enterable(k, groups) || fenceBetween(p, q)) continue;
                    seen.insert(k);
                    queue.push_back(q);
                }
            }
            bool unlocked = false;
            for (auto& [tag, cells] : beamCells) {
                bool any = false;
                // A beam counts as lit while one of its cells is still barred. Without this test,
                // a beam already put out would set unlocked on every pass and the loop would not
                // end.
                for (int k : cells) any = any || locked.count(k);
                bool reached = false;
                // One source of the tag is enough; a beam whose tag has no source stays lit.
                for (int k : sources[tag]) reached = reached || seen.count(k);
                if (any && reached) {
                    for (int k : cells) locked.erase(k);
                    unlocked = true;
                }
            }
            // Each repeat has removed at least one cell from locked, so the loop comes to an end
            // here.
            if (!unlocked) return seen;
        }
    }

    // Cells a bomb laid on a walked cell burns (range 2, over what fire passes).
    std::set<int> burnt(const std::set<int>& walkedCells) const {
        std::set<int> out = walkedCells;
        for (int k : walkedCells) {
            const int c = k % w;
            const int r = k / w;
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                int x = c;
                int y = r;
                for (int step = 0; step < 2; ++step) {
                    x += dc;
                    y += dr;
                    if (x < 0 || y < 0 || x >= w || y >= h) break;
                    // The cell is added before the test, so the one that stops the fire is burnt
                    // too: with a brick next to the bomb, the brick is in the set and the cell
                    // behind it is not.
                    out.insert(index(x, y));
                    if (!firePasses(st(x, y))) break;
                }
            }
        }
        return out;
    }

    // Tells whether the hero can get out of the fire of a bomb laid on the start by walking alone:
    // nothing is blasted, and gates count as closed. Requires a valid start().
    bool startHasEscape() const {
        const Cell s = start();
        std::map<int, int> dist{{index(s.c, s.r), 0}};
        std::deque<Cell> queue{s};
        while (!queue.empty()) {
            const Cell p = queue.front();
            queue.pop_front();
            const int d = dist[index(p.c, p.r)];
            // Fire runs along the start's row and column for two cells, so a cell off both lines,
            // or three steps along one, is out of it. From (1, 1), reaching (2, 2) is enough; a
            // dead end at (3, 1) is not.
            if (p.c != s.c && p.r != s.r) return true;
            if (std::abs(p.c - s.c) + std::abs(p.r - s.r) >= 3) return true;
            if (d >= 4) continue;
            for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const Cell q{p.c + dc, p.r + dr};
                if (q.c < 0 || q.r < 0 || q.c >= w || q.r >= h || dist.count(index(q.c, q.r))) continue;
                if (!walkable(st(q.c, q.r)) || fenceBetween(p, q)) continue;
                dist[index(q.c, q.r)] = d + 1;
                queue.push_back(q);
            }
        }
        return false;
    }

    // Hidden monsters the generator can place: enclosed bricks without item,
    // 3.55 or more from the start, inside the column bounds; each placed one
    // clears up to three bricks around it (a greedy walk in row order).
    int hiddenMonsterRoom(int minColumn, int maxColumn) const {
        // Working copies, because each placement opens cells and so changes which later bricks are
        // enclosed; the board itself stays as it was.
        std::vector<int> s = state;
        std::vector<int> it = item;
        const Cell st0 = start();
        int placed = 0;
        for (int r = 1; r < h - 1; ++r) {
            for (int c = 1; c < w - 1; ++c) {
                if (c <= minColumn || (maxColumn >= 0 && c >= maxColumn)) continue;
                const int k = index(c, r);
                // The limit applied is 3.7: a brick 3 columns and 2 rows from the start, at about
                // 3.61, is left out, while one 3 columns and 3 rows away, at about 4.24, counts.
                if (s[k] != 2 || it[k] != 0 || std::hypot(c - st0.c, r - st0.r) < 3.7) continue;
                bool enclosed = true;
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int n = s[index(c + dc, r + dr)];
                    enclosed = enclosed && !walkable(n) && n != 13;
                }
                if (!enclosed) continue;
                s[k] = 1;
                ++placed;
                int cleared = 0;
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int x = c + dc;
                    const int y = r + dr;
                    // Neighbours are cleared in the order right, left, down, up, and the fourth is
                    // kept. A cleared cell is walkable, so the bricks next to it no longer count
                    // as enclosed, which spaces the monsters out.
                    if (cleared < 3 && inside(x, y) && s[index(x, y)] == 2 && it[index(x, y)] == 0) {
                        s[index(x, y)] = 1;
                        ++cleared;
                    }
                }
            }
        }
        return placed;
    }

    void problem(const std::string& what, int c, int r) {
        problems.push_back(what + " at (" + std::to_string(c) + ", " + std::to_string(r) + ")");
    }

    // Every check; the problems found are appended to `problems`.
    void check(const LevelInfo& info, const LevelRules& rules) {
        const Cell s = start();
        // The later checks measure and walk from the start, so without a single one there is
        // nothing more to test.
        if (s.c < 0) {
            problems.push_back("not exactly one start");
            return;
        }
        const std::set<int> walkedCells = walked();
        const std::set<int> burntCells = burnt(walkedCells);
        const std::set<int> groups = switchGroups();
        std::set<int> beamCells;
        for (auto& [tag, cells] : beams()) beamCells.insert(cells.begin(), cells.end());
        for (int r = 1; r < h - 1; ++r)
            for (int c = 1; c < w - 1; ++c) {
                const int k = index(c, r);
                // Being burnt is enough here, as a bomb can act on the cell from outside. Beam
                // cells are exempt because they may still be barred.
                if (enterable(k, groups) && !beamCells.count(k) && !burntCells.count(k)) problem("cut off", c, r);
                // Doors, keys and monsters of kind 13 need the hero on the cell itself, so fire
                // reaching them does not count, and being in a beam is no excuse.
                const bool mustWalk = state[k] == 16 || state[k] == 17 || item[k] == 13 || monster[k] == 13;
                if (mustWalk && !walkedCells.count(k)) problem("the hero cannot walk to it", c, r);
                // Kind 13 may stand near the start. For the others the distance is straight-line:
                // 3 columns and 4 rows away is exactly 5 and passes, 4 and 2 is about 4.47 and is
                // reported.
                if (monster[k] && monster[k] != 13 && std::hypot(c - s.c, r - s.r) < 5) problem("monster beside the start", c, r);
            }
        if (!startHasEscape()) problems.push_back("no escape from the first bomb");

        std::vector<int> kinds = rules.bossKinds;
        std::set<int> portalKinds;
        for (int k = 0; k < w * h; ++k) {
            if (monster[k]) kinds.push_back(monster[k]);
            if (portal[k]) portalKinds.insert(portal[k]);
        }
        bool door = false;
        bool openDoor = false;
        bool others = false;
        bool saves = false;
        bool keys = false;
        for (const GameObjective& o : info.objectives) {
            if (o.type == GOTO_DOOR) door = true;
            else others = true;
            if (o.type == SAVE_PERSON) saves = true;
            if (o.type == COLLECT_ITEMS && o.parameter == 13) keys = true;
        }
        const auto doors = cellsWhere([&](int k) { return state[k] == 16 || state[k] == 17; });
        for (const Cell& d : doors) openDoor = openDoor || st(d.c, d.r) == 17;
        if (door && doors.empty()) problems.push_back("no door");
        // With no other objective, or with people to save and no key objective, the check demands
        // a door of state 17 from the outset; one such door is enough.
        if (door && (!others || (saves && !keys)) && !openDoor)
            problems.push_back("the door can never open: it must start open");

        for (const GameObjective& o : info.objectives) {
            int have = 0;
            switch (o.type) {
                case KILL_MONSTERS:
                    for (int kind : kinds) have += (o.parameter == 0 || kind == o.parameter);
                    // A portal of the wanted kind waives the count, whatever the amount. Parameter
                    // 0 means any kind, and as 0 is not stored in portalKinds, portals do not help
                    // such an objective.
                    if (have < o.amount * rules.killFactor && !portalKinds.count(o.parameter))
                        problems.push_back("kill objective: " + std::to_string(have) + " of kind " + std::to_string(o.parameter));
                    break;
                case SAVE_PERSON:
                    for (int kind : kinds) have += (o.parameter == 0 || kind == o.parameter);
                    if (have < o.amount) problems.push_back("save objective: " + std::to_string(have) + " there");
                    break;
                case DESTROY:
                    have = static_cast<int>(cellsWhere([&](int k) {
                        // Parameter 10 counts cells of state 10, and other parameters count 'm'
                        // bytes. Editor boards have no bytes, so there the second count is 0.
                        return o.parameter == 10 ? state[k] == 10 : (!editor && byte[k] == 'm');
                    }).size());
                    if (have < o.amount) problems.push_back("destroy objective: " + std::to_string(have) + " there");
                    break;
                case COLLECT_ITEMS:
                    if (o.parameter == 13) checkKeys(info, rules, o.amount, kinds);
                    break;
                default: break;
            }
        }
        // A brick is accepted under a boss. The cells must lie on the board, as st() does not
        // check its arguments.
        for (const Cell& b : rules.bossCells)
            if (!walkable(st(b.c, b.r)) && !blastable(st(b.c, b.r))) problem("boss cell blocked", b.c, b.r);
        // A start further right than column 3 lets hidden monsters appear from column 2 on;
        // otherwise the level's own bound applies, which by default means from column 5.
        const int minColumn = s.c > 3 && s.r != 0 ? 1 : rules.minAnimalColumn;
        if (info.animals > 0 && hiddenMonsterRoom(minColumn, rules.maxAnimalColumn) < info.animals)
            problems.push_back("too few enclosed bricks for " + std::to_string(info.animals) + " hidden monsters");
    }

    // Adds up the keys in the layout, those dropped by monsters and those the generator can hide.
    // For 5 keys with 1 laid out and 1 dropped, 4 are to be hidden, or 3 if monsterKeysCount is
    // set. With 20 bricks and walls at 0.5 there is room for 5, so the level passes; with 6 bricks
    // there is room for 1, and 3 of 5 is reported.
    void checkKeys(const LevelInfo& info, const LevelRules& rules, int amount, const std::vector<int>& kinds) {
        int inLayout = 0;
        for (int k = 0; k < w * h; ++k) inLayout += item[k] == 13;
        int drops = 0;
        for (int kind : kinds) drops += rules.keyDrops(kind);
        int hidden = 0;
        if (!rules.noHiddenKeys) {
            const int wanted = amount - inLayout - (rules.monsterKeysCount ? drops : 0);
            if (wanted > 0) {
                // The marker column is used as it stands, while minKeyPosition is a share of the
                // width: 0.25 on a board 20 wide gives column 5.
                const double column = minKeyColumn >= 0 ? minKeyColumn : info.minKeyPosition * w;
                int bricks = 0;
                for (int r = 1; r < h - 1; ++r)
                    for (int c = 1; c < w - 1; ++c) {
                        const int k = index(c, r);
                        bricks += c >= column && state[k] == 2 && (item[k] == 0 || item[k] == 28 || item[k] == 37);
                    }
                // Half of the bricks expected to be there are taken as hiding places, rounded
                // down. walls is capped at 1 so that a larger value cannot yield more bricks than
                // the board has.
                hidden = std::min(wanted, static_cast<int>(bricks * std::min(info.walls, 1.0f) / 2));
            }
        }
        if (inLayout + drops + hidden < amount)
            problems.push_back("keys: " + std::to_string(amount) + " wanted, " + std::to_string(inLayout + drops + hidden) +
                               " to be found");
    }

    // Empty when nothing was found; otherwise each problem starts on a new line, so the text can
    // follow a test's own message.
    std::string report() const {
        std::ostringstream out;
        for (const std::string& p : problems) out << "\n  " << p;
        return out.str();
    }

private:
    // Needs w and h set first. A cell starts as state 1 with nothing on it, which is also what an
    // unread cell keeps.
    void resize() {
        state.assign(w * h, 1);
        item.assign(w * h, 0);
        monster.assign(w * h, 0);
        portal.assign(w * h, 0);
        byte.assign(w * h, 0);
    }
};

}  // namespace campaigntest

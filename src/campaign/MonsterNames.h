// The names of the 29 monster kinds as level and map files write them, and
// the two lookups the map readers use. The kind numbers are those of the
// monster catalogue; this table holds only the names.
#pragma once

#include <string>

namespace MonsterNames {

constexpr int KIND_COUNT = 29;

// The name of a kind 0 to 28 ("empty" for 0); "" outside.
const char* nameOfKind(int kind);
// The kind whose name equals the text in lower case (the caller's text is
// unchanged); an unknown name asserts "COULDNT READ MONSTER BY NAME!" and
// gives 0.
int getMonsterByName(std::string name);
// Exact comparison, no case folding: on a match stores the kind and returns
// true; otherwise stores 0 and returns false.
bool tryToGetMonsterByName(const std::string& name, int& kind);

}  // namespace MonsterNames

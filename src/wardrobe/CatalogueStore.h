// Store access shared by the catalogue and the profile (internal).
#pragma once

#include <string>

namespace engine {
class UserDefault;
}

namespace catalogue_store {

engine::UserDefault* store();
// Lock key of an item: kind prefix + checked id ("h12", "bt40").
std::string lockKey(const char* prefix, int checkedId);
bool readLock(const char* prefix, int checkedId, bool lockedByDefault);
void writeLock(const char* prefix, int checkedId, bool locked, bool flush);
// Active item ids kept in the profile's integer properties: a negative value
// reads as 0, a value outside the kind's table as the property's default.
int readActiveId(int property, int amount, const char* kind);
void writeActiveId(int property, int id, int amount, bool flush);

}  // namespace catalogue_store

/*
 * Passes the text to the engine's MD5 routine, returning its result unchanged.
 */
#include "framework/MD5Helper.h"

#include "engine/Md5.h"

std::string MD5Helper::getMD5(const std::string& text) { return engine::md5Hex(text); }

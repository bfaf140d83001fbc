#include "framework/Localization.h"

std::string Localization::getStr(const std::string& key) { return key; }

std::string Localization::intToString(int number) { return std::to_string(number); }

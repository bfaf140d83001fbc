#include "framework/HTMLHelper.h"

void HTMLHelper::staticPause() {}
void HTMLHelper::staticResume() {}

#include "framework/FacebookInterface.h"

void FacebookInterface::staticPause() {}
void FacebookInterface::staticResume() {}

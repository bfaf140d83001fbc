#include "framework/GoogleAnalyticsInterface.h"

void GoogleAnalyticsInterface::staticPause() {}
void GoogleAnalyticsInterface::staticResume() {}

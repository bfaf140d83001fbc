#include "framework/GooglePlayServiceAndroid.h"

void GooglePlayServiceAndroid::staticPause() {}
void GooglePlayServiceAndroid::staticResume() {}

// Must not compile: application code sees only the platform's interface headers.
#include "platform/common/Native.h"

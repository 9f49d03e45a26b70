#include "io/IIoDevice.h"

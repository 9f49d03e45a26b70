#include "base/NativeNames.h"

namespace NativeNames {

// Windows names are UTF-16, as QString is: nothing to keep.
void install()
{
}

} // namespace NativeNames

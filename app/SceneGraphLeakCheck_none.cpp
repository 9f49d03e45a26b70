/*
 * An empty definition, so callers need no condition on the build.
 */
#include "app/SceneGraphLeakCheck.h"

void exemptSceneGraphSyncFromLeakCheck()
{
}

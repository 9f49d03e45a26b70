#pragma once

// Qt 5.15's software scene graph keeps the textures it made for the pictures it drew until the
// process ends, and never frees them: its render context's invalidate() is left empty. The
// functions that allocate them carry no symbol a leak suppression could name. In a build with
// LeakSanitizer, what the scene graph allocates while it synchronises a window with its items is
// therefore left out of the leak check, in every window the application shows; a leak of ours in
// an image provider or a page's object is made elsewhere and still reported. Elsewhere nothing.
// Call once the application object exists.
void exemptSceneGraphSyncFromLeakCheck();

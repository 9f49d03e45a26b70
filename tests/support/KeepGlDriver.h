#pragma once

// Mesa unloads its OpenGL driver when the display closes, before LeakSanitizer looks: the driver's
// own allocations would then come from an unnamed module that no suppression can tell from ours.
// Call once the interface has rendered; keeps every loaded driver in memory to the end.
void keepOpenGlDriverLoaded();

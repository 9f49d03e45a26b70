#pragma once

// Makes the native types known to QML and to the meta-type system. Runs once, before the
// application object exists.
void registerTypes();

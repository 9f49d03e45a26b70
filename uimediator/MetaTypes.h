#pragma once

namespace UIMediator {

// The types the device layer's and the mediator's signals carry across threads, queued: known to
// the meta-type system by name. Runs once, before the application object exists, in the window and
// in the commands alike.
class MetaTypes {
public:
    static void registerAll();
};

} // namespace UIMediator

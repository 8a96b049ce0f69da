#include "platform/core/Signal.h"

namespace plat {

void Signal::invoke() {
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count && i < listeners_.size(); ++i) {
        Listener fn = listeners_[i];  // a listener may clear the list while it runs
        fn();
    }
}

}  // namespace plat

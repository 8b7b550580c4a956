// The one-touch-at-a-time listener's factory; the dispatcher does the rest.
#include "engine/scene/TouchListener.h"

namespace engine {

RefPtr<TouchListener> TouchListener::create() {
    return RefPtr<TouchListener>(new TouchListener());
}

}  // namespace engine

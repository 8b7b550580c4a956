// A finger's positions over one touch.
#include "engine/scene/Touch.h"

namespace engine {

RefPtr<Touch> Touch::create(int id, Vec2 location) {
    return RefPtr<Touch>(new Touch(id, location));
}

Touch::Touch(int id, Vec2 location)
    : id_(id), location_(location), previousLocation_(location), startLocation_(location) {}

void Touch::moveTo(Vec2 location) {
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace engine

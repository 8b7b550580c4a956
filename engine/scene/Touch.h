// One finger on the screen, in design points (origin bottom-left, y up). The dispatcher keeps one
// Touch per finger from its beginning to its end, so every listener that claimed it sees the same object.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    static RefPtr<Touch> create(int id, Vec2 location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Where the finger was at the previous event of this touch (the start, for the first one).
    Vec2 getPreviousLocation() const { return previousLocation_; }
    Vec2 getStartLocation() const { return startLocation_; }
    Vec2 getDelta() const { return location_ - previousLocation_; }

    // The dispatcher moves the finger; listeners only read.
    void moveTo(Vec2 location);

private:
    Touch(int id, Vec2 location);

    int id_;
    Vec2 location_, previousLocation_, startLocation_;
};

}  // namespace engine

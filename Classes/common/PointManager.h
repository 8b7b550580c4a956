// The dia wallet: the balance is the item-count store's counter "point". Callers refresh the HUD
// themselves after a change.
#pragma once

namespace common {

class PointManager {
public:
    static int getPointCount();
    // Takes price if the balance covers it; false and nothing changed otherwise.
    static bool setUsePoint(int price);
    static void setAddPoint(int amount);
};

}  // namespace common

// The dia wallet on top of the item-count store.
#include "common/PointManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/ItemCountStore.h"

namespace common {

namespace {
constexpr const char* kPoint = "point";
}

int PointManager::getPointCount() {
    return ItemCountStore::getItemCount(kPoint);
}

bool PointManager::setUsePoint(int price) {
    const int balance = getPointCount();
    if (balance < price) return false;
    // A negative price (a broken shop row) must not overflow the balance.
    ItemCountStore::setItemCount(kPoint,
                                 static_cast<int>(std::min<int64_t>(int64_t{balance} - price, INT_MAX)));
    return true;
}

void PointManager::setAddPoint(int amount) {
    ItemCountStore::addItemCount(kPoint, amount);
}

}  // namespace common

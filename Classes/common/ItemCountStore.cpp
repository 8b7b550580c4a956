// The wallet's counters go through DataManager's raw keys, so they share its flush and transaction rules.
#include "common/ItemCountStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/DataManager.h"

namespace common {

std::string ItemCountStore::keyOf(std::string_view name) {
    std::string key(kKeyPrefix);
    key.append(name);
    return key;
}

int ItemCountStore::getItemCount(std::string_view name) {
    return DataManager::getInstance()->readCount(keyOf(name));
}

void ItemCountStore::setItemCount(std::string_view name, int count) {
    DataManager::getInstance()->writeInt(keyOf(name), count);
}

void ItemCountStore::addItemCount(std::string_view name, int delta) {
    const int64_t sum = static_cast<int64_t>(getItemCount(name)) + delta;
    setItemCount(name, static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX)));
}

}  // namespace common

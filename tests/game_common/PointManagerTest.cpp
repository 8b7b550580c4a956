// The dia wallet: spending only what is held, adding without a limit, and its own key prefix.
#include <gtest/gtest.h>

#include <climits>

#include "SaveFixture.h"
#include "common/DataManager.h"
#include "common/ItemCountStore.h"
#include "common/PointManager.h"

using common::ItemCountStore;
using common::PointManager;

// Checks the dia wallet at two levels, through PointManager calls and through the item counters
// beneath them. SaveFixture opens a new store for each test, so a count starts at 0. Balances are
// planted under "point" with ItemCountStore and read back through PointManager, which works only
// while both use that key.
class PointManagerTest : public SaveFixture {};

TEST_F(PointManagerTest, SpendsOnlyWhatTheBalanceCovers) {
    EXPECT_EQ(PointManager::getPointCount(), 0) << "fresh install";
    struct Case {
        int balance;
        int price;
        bool spent;
        int after;
    } const cases[] = {
        {5, 5, true, 0}, {5, 6, false, 5}, {5, 0, true, 5},
        {0, 0, true, 0}, {0, 1, false, 0}, {7, 2, true, 5},
    };
    // Each row overwrites the balance first, so rows do not build on each other. A refused price
    // leaves the balance whole: 5 - 6 stays 5.
    for (const auto& c : cases) {
        ItemCountStore::setItemCount("point", c.balance);
        EXPECT_EQ(PointManager::setUsePoint(c.price), c.spent) << c.balance << " - " << c.price;
        EXPECT_EQ(PointManager::getPointCount(), c.after) << c.balance << " - " << c.price;
    }
}

TEST_F(PointManagerTest, AddingSaturatesAndKeepsItsOwnKey) {
    PointManager::setAddPoint(1);
    PointManager::setAddPoint(4);
    EXPECT_EQ(PointManager::getPointCount(), 5);
    EXPECT_EQ(store().getInt("wallet_item_count_point", -1), 5);

    // One below the limit plus 10 would overflow an int, so the sum has to stop at INT_MAX.
    ItemCountStore::setItemCount("point", INT_MAX - 1);
    PointManager::setAddPoint(10);
    EXPECT_EQ(PointManager::getPointCount(), INT_MAX);

    // The counters live beside the save keys without touching them.
    ItemCountStore::setItemCount("coin", 99);
    EXPECT_EQ(common::DataManager::getInstance()->getCoin(), 0u);
    // rfind from position 0 can match only at the very start, so 0 means the key begins with the
    // prefix.
    for (const auto& [key, text] : store().entries())
        EXPECT_EQ(key.rfind(ItemCountStore::kKeyPrefix, 0), 0u) << key;
}

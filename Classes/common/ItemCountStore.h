// The wallet's named int counters, each under its own key in the preference store. The only
// counter the game uses is "point", the dia balance.
#pragma once

#include <string>
#include <string_view>

namespace common {

class ItemCountStore {
public:
    // No key of the save store starts with this prefix, so a counter never shadows a save key.
    static constexpr std::string_view kKeyPrefix = "wallet_item_count_";

    static std::string keyOf(std::string_view name);
    static int getItemCount(std::string_view name);
    static void setItemCount(std::string_view name, int count);
    // Saturates at the int range instead of wrapping.
    static void addItemCount(std::string_view name, int delta);
};

}  // namespace common

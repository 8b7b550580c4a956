// The hero's id and how far a character grows: the few numbers the save's owner, the data checks
// and the rules all need, so none of them includes another for them.
#pragma once

namespace common {

inline constexpr int kHeroId = 1;
// A character evolves from 1 up to this evolution number, and levels up to this level.
inline constexpr int kEvolutionCap = 5;
inline constexpr int kLevelCap = 300;

}  // namespace common

// The names the game's parts post through the director's notification center, in one place: the
// poster and the battle that observes them spell each the same way.
#pragma once

namespace notifications {

// A skill's effect starts or ends; the object is the skill's SkillEvent.
inline constexpr const char* kSkillStart = "skill_start";
inline constexpr const char* kSkillFinish = "skill_finish";
// The host reports a reward video watched to its end.
inline constexpr const char* kAdMovieFinish = "ad_movie_finish";
// The game goes to the background, where it may be closed at any moment: the battle pays a kill
// still on its way before the save is made durable.
inline constexpr const char* kDidEnterBackground = "did_enter_background";
// The game came back from the background; the battle pays the fellows' income for the time away.
inline constexpr const char* kWillEnterForeground = "will_enter_foreground";

}  // namespace notifications

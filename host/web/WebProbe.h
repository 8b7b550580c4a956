// What the page offers its testers, as the QA driver offers them on the desktop: the scene as the
// driver dumps it (Module._mt_scene_json) and where a design point lies on the page
// (Module._mt_design_to_page_x/_y), so a test can press what a player sees with real pointer events.
#pragma once

class GameRuntime;

class WebProbe {
public:
    static void install(const GameRuntime& runtime);
};

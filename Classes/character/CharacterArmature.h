// The armature every battle figure is made of: rebuilt from a named armature, played by name with
// the movements' own blend and loop, the level-up flash, and its timed work dropped when it leaves.
#pragma once

#include <string>

#include "engine/armature/Armature.h"
#include "engine/base/Value.h"

class Battle;

class CharacterArmature : public engine::Armature {
public:
    // The field's figures stand at a distance from the top of the screen, whatever its height.
    CharacterArmature() { setParentFollow({.y = 1}); }

    // The engine's armature initialisation without a name.
    bool init();
    // Rebuilds the bones from the armature registered under name; an armature never named keeps
    // what it has.
    void setAnimeName(const std::string& name);
    void play(const std::string& name);
    bool isAnimationPlaying();
    // After delay seconds, back to "stand" unless another movement is still running.
    void returnToStandAfter(float delay);
    void strengthAnime();

    void onEnter() override;
    void onExit() override;

    // Places a figure given in the 640 x 1136 layout so its distance from the top stays the same.
    static float layoutY(float y);
    static engine::Vec2 layoutPosition(const engine::ValueMap& row);

protected:
    // Reads the row's armature file and builds the armature it names; false when either is missing.
    bool loadArmature(const engine::ValueMap& row);
    // The battle this figure fights in, given when it is created; null for a figure in a dialog.
    Battle* battle = nullptr;
};

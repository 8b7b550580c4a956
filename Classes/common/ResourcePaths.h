// The resource files several parts of the game read, spelled once.
#pragma once

namespace resources {

// The battle's atlases: the under menu's pages, and the HUD's, the skills' and the effects' pictures.
inline constexpr const char* kMenusPlist = "ccbResources/MainGame/menus.plist";
inline constexpr const char* kCommonsPlist = "ccbResources/MainGame/commons.plist";
inline constexpr const char* kCommonsTexture = "ccbResources/MainGame/commons.png";
// The bitmap font every number and text of the battle is drawn in.
inline constexpr const char* kMainFont = "fonts/main.fnt";
// The same letters without their dark outline, for dark text on a light plate (tinted dark, the
// outline would fill a kanji's inner strokes).
inline constexpr const char* kPlainFont = "fonts/plain.fnt";

}  // namespace resources

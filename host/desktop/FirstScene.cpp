// The program opens on the battle; --demo keeps the engine demo reachable.
#include "FirstScene.h"

#include "DemoScene.h"
#include "Scene/MainGame.h"

engine::RefPtr<engine::Scene> createFirstScene(bool demo) {
    if (demo) return DemoScene::create();
    return MainGame::createScene();
}

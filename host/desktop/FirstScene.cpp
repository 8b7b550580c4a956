// Until the game's scenes exist the program opens on the engine demo.
#include "FirstScene.h"

#include "DemoScene.h"

engine::RefPtr<engine::Scene> createFirstScene(bool demo) {
    (void)demo;
    return DemoScene::create();
}

// The battle as a first scene is for scripts that test the battle on a fresh save.
#include "HostGameApplication.h"

#include "Scene/MainGame.h"

engine::RefPtr<engine::Scene> HostGameApplication::createFirstScene() {
    if (startInBattle_) return MainGame::createScene();
    return GameApplication::createFirstScene();
}

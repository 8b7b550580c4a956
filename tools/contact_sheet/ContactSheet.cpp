// Draws every character of the shipped rows in every evolution, mid-movement and at the scale the battle uses,
// with the engine's own armatures and its offscreen renderer: `contact_sheet [out.png]` (docs/cast.png by default).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Screenshot.h"

using namespace engine;

namespace {

// Lays out a cast sheet in two passes. The first pass reads the character rows, builds a posed
// armature for each through makeFigure and collects the results as items measured from the top of
// the sheet. The second pass runs once the total height is known: it flips those positions to the
// engine's upward y, adds ground, figure and caption to one root node, and saves that node as a
// picture. The width is shared by all three grids: 160 for names plus 5 cells of 200, 5 cells of
// 232, or 4 cells of 290 each make 1160.
constexpr float kWidth = 1160;
constexpr float kHeroScale = 0.4f, kEnemyScale = 0.5f, kBossScale = 0.7f;

// What makeFigure needs for one still. The row is copied, but evolution only points into the
// caller's data, which must outlive the call; null leaves the armature undressed.
struct Figure {
    ValueMap row;
    float scale;
    std::string movement;
    float time;
    const ValueMap* evolution = nullptr;  // dress of a hero or fellow
    bool fellow = false;
};

// Registers the row's armature file before creating the armature from it, dresses it, then poses
// it by stepping the movement by hand.
RefPtr<Node> makeFigure(const Figure& f) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo(f.row.at("jsonFilePath").asString());
    RefPtr<Armature> armature = Armature::create(f.row.at("animationName").asString());
    if (f.evolution) {
        for (const Value& part : f.evolution->at("parts").asValueVector()) {
            Bone* bone = armature->getBone(part.asValueMap().at("key").asString());
            if (!bone) continue;
            const std::string path = part.asValueMap().at("path").asString();
            // For a fellow, the path "opacity0" hides the bone instead of naming a display; for
            // the hero it is passed on like any other name.
            if (f.fellow && path == "opacity0") {
                bone->setOpacity(0);
            } else {
                bone->setOpacity(255);
                bone->changeDisplayByName(path, true);
            }
        }
    }
    armature->getAnimation()->play(f.movement);
    // No main loop runs here, so time advances in 60 Hz steps, rounded up to a whole step: 0.14 s
    // takes 9 updates, 0.06 s takes 4.
    for (float t = 0; t < f.time; t += 1.0f / 60) armature->update(1.0f / 60);
    armature->setScale(f.scale);
    return armature;
}

void caption(Node& parent, const std::string& text, float x, float y, float scale = 0.42f) {
    RefPtr<Label> label = Label::createWithBMFont("fonts/main.fnt", text, TextHAlignment::Center);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(scale);
    label->setPosition(x, y);
    parent.addChild(label);
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver the caller has already set; SDL reads the variable when its video
    // starts, so this comes first.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string out = argc > 1 ? argv[1] : std::string(MT_SOURCE_DIR) + "/docs/cast.png";
    // The relative gameInfos paths below are found through this folder, so it is added before they
    // are read.
    FileUtils::getInstance()->addSearchPath(std::string(MT_SOURCE_DIR) + "/Resources");
    FileUtils* files = FileUtils::getInstance();
    ValueMap hero = files->getValueMapFromFile("gameInfos/MainCharacter.plist");
    ValueVector fellows = files->getValueVectorFromFile("gameInfos/FellowCharacters.plist");
    ValueMap enemies = files->getValueMapFromFile("gameInfos/EnemyCharacter.plist");
    ValueMap others = files->getValueMapFromFile("gameInfos/OtherCharacter.plist");
    if (hero.empty() || fellows.empty() || enemies.empty()) {
        std::fprintf(stderr, "contact_sheet: the character rows under Resources/gameInfos are missing\n");
        return 1;
    }

    RefPtr<Node> root = Node::create();
    std::vector<RefPtr<Node>> placed;
    float y = 0;  // from the top, turned into the engine's upward y at the end
    // A null node marks a cell that holds text only, and top is the cell's upper edge counted
    // downwards.
    struct Item { RefPtr<Node> node; std::string text; float x, top, cellH; };
    std::vector<Item> items;

    // The party: one row per character, its five evolutions left to right, each in one of its attacks.
    std::vector<ValueMap> party = {hero};
    for (const Value& row : fellows) party.push_back(row.asValueMap());
    const float cellW = 200, cellH = 170;
    for (const ValueMap& row : party) {
        const ValueVector& evolutions = row.at("evolutions").asValueVector();
        const bool isHero = row.at("id").asInt() == 1;
        for (size_t i = 0; i < evolutions.size(); ++i) {
            const ValueMap& evo = evolutions[evolutions.size() - 1 - i].asValueMap();  // lowest evoNo first
            Figure f{row, kHeroScale, "attack", 0.14f, &evo, !isHero};
            if (isHero) {
                const ValueVector& motions = evo.at("attack_motions").asValueVector();
                // Cycles through at most the first three motions: five evolutions with three
                // motions take 0, 1, 2, 0, 1. The list must not be empty, as its size is a
                // divisor.
                f.movement = motions[i % 3 % motions.size()].asString();  // the spin reads badly as a still
            }
            items.push_back({makeFigure(f), evo.at("name").asString(), 160 + cellW * (i + 0.5f), y, cellH});
        }
        items.push_back({nullptr, row.at("name").asString(), 80, y, cellH});
        y += cellH;
    }
    // The ギアノイド: normal groups at their battle scale, then the bosses and the story's villagers.
    y += 20;
    const ValueVector& normal = enemies.at("normal").asValueVector();
    for (size_t i = 0; i < normal.size(); ++i) {
        const ValueMap& row = normal[i].asValueMap();
        Figure f{row, kEnemyScale, i % 2 ? "damage" : "stand", i % 2 ? 0.06f : 0.7f};
        // Five to a row, filled left to right: i = 7 gives column 2, x = 580, in the second row.
        items.push_back({makeFigure(f), row.at("name").asString(), 116 + 232.0f * (i % 5), y + 200.0f * (i / 5), 200});
    }
    // Rounds up so that a part-filled row keeps its full height: 11 groups take 3 rows.
    y += 200 * ((normal.size() + 4) / 5) + 20;
    std::vector<std::pair<std::string, ValueMap>> big;
    // The order of the keys is the order on the sheet.
    for (const char* key : {"boss1", "boss2", "boss3", "boss4", "nyaki", "boss6", "boss5", "boss7", "boss8", "boss9",
                            "nyaki_evo", "bossLast", "bossLastEvol"})
        big.emplace_back(key, enemies.at("boss").asValueMap().at(key).asValueMap());
    for (const auto& [id, row] : others) big.emplace_back(id, row.asValueMap());
    for (size_t i = 0; i < big.size(); ++i) {
        const bool villager = big[i].first.find("other-chara") != std::string::npos;
        Figure f{big[i].second, villager ? kEnemyScale : kBossScale, i % 3 == 2 ? "damage" : "stand",
                 i % 3 == 2 ? 0.06f : 0.7f};
        items.push_back({makeFigure(f), big[i].second.at("name").asString() + "  (" + big[i].first + ")",
                         145 + 290.0f * (i % 4), y + 340.0f * (i / 4), 340});
    }
    y += 340 * ((big.size() + 3) / 4);

    const float height = y + 10;
    root->addChild(LayerColor::create(Color4B{178, 226, 255, 255}, kWidth, height));
    for (const Item& item : items) {
        // Turns a top-down cell into an upward centre: with height 1000, top 170 and cellH 170 it
        // lies at 745.
        const float centre = height - (item.top + item.cellH * 0.5f);
        if (!item.node) {
            caption(*root, item.text, item.x, centre, 0.55f);
            continue;
        }
        auto ground = LayerColor::create(Color4B{150, 205, 120, 255}, item.cellH > 180 ? 270 : 184, 8);
        // Half the strip's width is taken off x, as a layer is placed by its lower left corner.
        // The strip is added before the figure, which stands over it.
        ground->setPosition(item.x - (item.cellH > 180 ? 135 : 92), centre - item.cellH * 0.36f);
        root->addChild(ground);
        item.node->setPosition(item.x, centre);
        root->addChild(item.node);
        caption(*root, item.text, item.x, height - item.top - item.cellH + 14);
    }
    Screenshot shot(static_cast<int>(kWidth), static_cast<int>(height));
    if (!shot.saveNode(*root, Size(kWidth, height), out)) {
        std::fprintf(stderr, "contact_sheet: could not render %s\n", out.c_str());
        return 1;
    }
    std::printf("contact_sheet: %s\n", out.c_str());
    return 0;
}

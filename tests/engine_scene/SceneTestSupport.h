// Shared fixture of the scene tests: a fresh director per test, a running scene to hang nodes on,
// virtual frames, and a node that writes its lifecycle calls into a journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace scenetest {

using engine::Director;
using engine::Node;
using engine::RefPtr;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        director = Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        Director::reset();
    }
    // n frames of dt seconds each.
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) director->mainLoop(dt);
    }

    // Before the scene so that nodes dying in TearDown can still write to it.
    std::vector<std::string> journal;
    Director* director = nullptr;
    RefPtr<engine::Scene> scene;
};

// Appends "<name>:<event>" to a journal for every lifecycle call.
class JournalNode : public Node {
public:
    static RefPtr<JournalNode> create(std::string name, std::vector<std::string>* journal) {
        auto node = engine::makeRef<JournalNode>();
        node->name = std::move(name);
        node->journal = journal;
        return node;
    }
    void onEnter() override {
        Node::onEnter();
        journal->push_back(name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        journal->push_back(name + ":shown");
    }
    void onExitTransitionDidStart() override {
        journal->push_back(name + ":leaving");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        journal->push_back(name + ":exit");
        Node::onExit();
    }
    void cleanup() override {
        journal->push_back(name + ":cleanup");
        Node::cleanup();
    }
    ~JournalNode() override {
        if (journal) journal->push_back(name + ":destroyed");
    }

    std::string name;
    std::vector<std::string>* journal = nullptr;
};

}  // namespace scenetest

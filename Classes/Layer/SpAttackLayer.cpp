// The special-attack cut-in: picks the party's pictures by tag and plays the file's "Attack"
// timeline, hiding the layer again when it ends.
#include "Layer/SpAttackLayer.h"

#include <algorithm>

#include "engine/scenefile/TimelineManager.h"

engine::RefPtr<SpAttackLayer> SpAttackLayerCreator::createLayer() {
    engine::RefPtr<SpAttackLayer> layer =
        common::readSceneFile<SpAttackLayer>("SpAttackLayer", "ccbi/SpAttackLayer.ccbi");
    // The reader has said what is wrong with the file; the strike itself does not need the cut-in.
    if (!layer) layer = SpAttackLayer::create();
    return layer;
}

engine::RefPtr<SpAttackLayer> SpAttackLayer::create() {
    return engine::makeRef<SpAttackLayer>();
}

void SpAttackLayer::show(const std::vector<int>& ids) {
    for (const auto& child : getChildren()) {
        const int tag = child->getTag();
        if (tag > 1) child->setVisible(std::find(ids.begin(), ids.end(), tag) != ids.end());
    }
    engine::TimelineManager* timelines = getTimelineManager();
    if (!timelines || !timelines->hasSequenceNamed(kAttackTimeline)) {
        setVisible(false);
        return;
    }
    setVisible(true);
    timelines->runAnimationsForSequenceNamed(kAttackTimeline);
}

void SpAttackLayer::completedAnimationSequenceNamed(const std::string& name) {
    if (name == kAttackTimeline) setVisible(false);
}

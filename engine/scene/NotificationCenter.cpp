// Named notifications with observers that may come and go while a notification is being posted.
#include "engine/scene/NotificationCenter.h"

#include <algorithm>

namespace engine {

// Keeps observers in one list in the order they were added, identified by target and name
// together. A post first copies the matching entries, then calls them from that copy, so callbacks
// may edit the list freely. Removal both erases the entry and sets its shared removed flag, which
// is how a post under way learns of it.
NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter() {
    // A callback may destroy the centre during a post; the marks stop the remaining calls, and the
    // loop uses only its own copies.
    for (auto& observer : observers_) observer->removed = true;
}

void NotificationCenter::addObserver(void* target, Callback callback, const std::string& name) {
    // The first callback stays; to replace it, remove the observer first.
    if (hasObserver(target, name)) return;
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target || observer->name != name) return false;
        // Erasing alone wouldn't reach the copies a running post holds.
        observer->removed = true;
        return true;
    });
}

void NotificationCenter::removeAllObservers(void* target) {
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target) return false;
        observer->removed = true;
        return true;
    });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> calling;
    for (const auto& observer : observers_)
        if (observer->name == name) calling.push_back(observer);
    for (const auto& observer : calling) {
        // An earlier observer of this post may have removed this one.
        if (observer->removed || !observer->callback) continue;
        observer->callback(object);
    }
}

bool NotificationCenter::hasObserver(void* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& observer) {
        return observer->target == target && observer->name == name;
    });
}

size_t NotificationCenter::getObserverCount() const {
    return observers_.size();
}

}  // namespace engine

// Named notifications: observers register a callback under a name for a target, and a post calls
// every observer of that name, so a low part can tell a high one without including it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // A target may observe a name once; adding it again for the same name is ignored.
    void addObserver(void* target, Callback callback, const std::string& name);
    void removeObserver(void* target, const std::string& name);
    void removeAllObservers(void* target);
    // Calls the observers of name in the order they were added. Observers removed during the post
    // are not called; observers added during it are called from the next post on.
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(void* target, const std::string& name) const;
    size_t getObserverCount() const;

private:
    struct Observer {
        void* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };

    // Shared so that a post in progress keeps the observers it is calling alive.
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine

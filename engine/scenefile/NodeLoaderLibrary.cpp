// The loader registry: engine classes by name, custom classes by their factories.
#include "engine/scenefile/NodeLoaderLibrary.h"

namespace engine {

// Registering a name again replaces its loader in place, so a pointer already handed out by
// findClass then sees the new one.
void NodeLoaderLibrary::registerClass(const std::string& className, NodeLoader loader) {
    classes_[className] = std::move(loader);
}

void NodeLoaderLibrary::registerCustomClass(const std::string& customClass,
                                            std::function<RefPtr<Node>()> factory) {
    customClasses_[customClass] = std::move(factory);
}

// Null means the name is unknown. The pointer leads into the library's own map, whose entries do
// not move when others are added.
const NodeLoader* NodeLoaderLibrary::findClass(const std::string& className) const {
    auto it = classes_.find(className);
    return it == classes_.end() ? nullptr : &it->second;
}

const std::function<RefPtr<Node>()>* NodeLoaderLibrary::findCustomClass(
    const std::string& customClass) const {
    auto it = customClasses_.find(customClass);
    return it == customClasses_.end() ? nullptr : &it->second;
}

}  // namespace engine

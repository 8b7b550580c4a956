// Giving freed memory back to the system. The C library keeps what a large decode freed for reuse
// that never comes; after a burst of uploads or a scene's release the pages go back at once.
#pragma once

namespace engine {

void returnFreedMemory();

}  // namespace engine

// What the player is told of the save before play starts: that this session's progress will not be
// kept (the save cannot be written), that the last moments before a crash were lost (its log was
// damaged), or that the save could not be read, with the newest backup that opens offered in its
// place until the player answers. A sound save says nothing.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace SaveNotice {

// Shows the notice the director's save calls for on parent and returns true; done runs once the
// player has closed it (after restoring the backup they chose). False, with nothing shown, when
// there is nothing to tell.
bool show(engine::Node& parent, std::function<void()> done);

// From now on, the first time in a session that the save's disk is full, the player is told over
// the running scene that progress cannot be kept until space is freed; play goes on from memory,
// and the save says nothing more when its writes reach the disk again.
void watchTheDisk();
// Forgets that the player was told (a new session in the same process).
void reset();

// A backup is offered and not answered yet: the save in play is a stand-in, not worth a backup.
bool isBackupOffered();

// The day of a daily backup as the player reads it: "2015/03/06" for "save.sqlite.backup-2015-03-06".
std::string dayOf(const std::string& backupPath);

}  // namespace SaveNotice

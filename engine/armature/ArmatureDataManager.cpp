// The armature file reader: JSON checked field by field, keys filled forward, bones parents-first.
#include "engine/armature/ArmatureDataManager.h"

#include <nlohmann/json.hpp>

#include "engine/base/FileUtils.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"

namespace engine {

namespace {
// Reads armature files into shared data and keeps it by name for armatures to look up.
// addArmatureFileInfo loads the text, parse checks it through a Reader, and only a file without
// errors reaches the registry. Bones are read before movements, since tracks are bound to bone
// indices by name. The checks made here are what playback relies on: parents before children,
// tracks with at least one key, keys in time order and durations above 0.
constexpr const char* kFormat = "mt-armature/1";
constexpr double kMaxNumber = 1e9;
// Drawing order is compared and stored as an int; far inside its range.
constexpr int kMaxZ = 1000000;

// Walks the document with a path for errors; the first problem wins.
class Reader {
public:
    explicit Reader(std::string fileName) : fileName_(std::move(fileName)) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Reading may continue for a few fields after a failure, so later calls must not replace the
    // message that names the original cause.
    void fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = fileName_ + ": " + where + ": " + what;
    }

    // An absent field is not an error and gives the fallback. A bad value also returns the
    // fallback, but records the failure, so callers can read several fields in a row and test
    // failed() once before keeping the result.
    float number(const nlohmann::json& object, const char* field, float fallback, const std::string& where) {
        auto it = object.find(field);
        if (it == object.end()) return fallback;
        if (!it->is_number()) {
            fail(where + "." + field, "expected a number");
            return fallback;
        }
        // Keys are interpolated: far inside the float range, no difference of two overflows.
        auto value = jsonNumber(*it, -kMaxNumber, kMaxNumber);
        if (!value) fail(where + "." + field, "expected a number from -1e9 to 1e9");
        return static_cast<float>(value.value_or(fallback));
    }
    int integer(const nlohmann::json& object, const char* field, int fallback, int low, int high,
                const std::string& where) {
        auto it = object.find(field);
        if (it == object.end()) return fallback;
        auto value = jsonInt(*it, low, high);
        if (!value)
            fail(where + "." + field,
                 "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        return value.value_or(fallback);
    }
    // Unlike number and integer, this treats an absent field as an error, so callers with an
    // optional text must test for it first.
    std::string text(const nlohmann::json& object, const char* field, const std::string& where) {
        auto it = object.find(field);
        if (it == object.end() || !it->is_string()) {
            fail(where + "." + field, "expected a text");
            return "";
        }
        return it->get<std::string>();
    }

    // A bone is appended only after its fields pass, so name lookups here see earlier bones alone.
    // That gives the parents-first order which posing depends on, and rules out a bone being its
    // own ancestor.
    void readBones(const nlohmann::json& list, ArmatureData& armature, const std::string& where) {
        if (!list.is_array() || list.empty()) return fail(where, "expected a non-empty list of bones");
        for (size_t i = 0; i < list.size() && !failed(); ++i) {
            const auto& object = list[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            if (!object.is_object()) return fail(at, "expected a bone object");
            BoneData bone;
            bone.name = text(object, "name", at);
            // Parents and tracks refer to bones by name, so a second bone of the same name could
            // never be reached.
            if (armature.findBone(bone.name) >= 0)
                return fail(at + ".name", "bone \"" + bone.name + "\" appears twice");
            if (auto parent = object.find("parent"); parent != object.end() && !parent->is_null()) {
                if (!parent->is_string()) return fail(at + ".parent", "expected a bone name or null");
                // The name becomes an index now; a bone naming itself or a later bone gets -1 and
                // is refused below. An absent or null parent leaves the default -1, which marks a
                // root.
                bone.parent = armature.findBone(parent->get<std::string>());
                if (bone.parent < 0)
                    return fail(at + ".parent",
                                "no earlier bone named \"" + parent->get<std::string>() + "\"");
            }
            bone.x = number(object, "x", 0, at);
            bone.y = number(object, "y", 0, at);
            bone.rotation = number(object, "rotation", 0, at);
            bone.scaleX = number(object, "scaleX", 1, at);
            bone.scaleY = number(object, "scaleY", 1, at);
            bone.z = integer(object, "z", 0, -kMaxZ, kMaxZ, at);
            if (auto displays = object.find("displays"); displays != object.end()) {
                if (!displays->is_array()) return fail(at + ".displays", "expected a list of frame names");
                for (const auto& display : *displays) {
                    if (!display.is_string()) return fail(at + ".displays", "expected frame names");
                    bone.displays.push_back(display.get<std::string>());
                }
            }
            const int lastDisplay = static_cast<int>(bone.displays.size()) - 1;
            // -1 means no picture and is accepted for any bone. With three displays the range is
            // -1 to 2 and the default 0; with none, both ends of the range and the default are -1.
            bone.display = integer(object, "display", lastDisplay < 0 ? -1 : 0, -1, lastDisplay, at);
            if (failed()) return;
            if (auto anchor = object.find("anchor"); anchor != object.end()) {
                std::optional<double> x, y;
                // Both numbers stay unset unless the anchor is a list of exactly two, so the
                // single test below covers a wrong shape as well as a bad value.
                if (anchor->is_array() && anchor->size() == 2)
                    x = jsonNumber((*anchor)[0], -kMaxNumber, kMaxNumber),
                    y = jsonNumber((*anchor)[1], -kMaxNumber, kMaxNumber);
                if (!x || !y) return fail(at + ".anchor", "expected [x, y]");
                bone.anchor = {static_cast<float>(*x), static_cast<float>(*y)};
            }
            armature.bones.push_back(std::move(bone));
        }
    }

    // Needs the armature's bones already filled in, both to resolve track names and to know how
    // many displays a key may choose from.
    void readMovements(const nlohmann::json& list, ArmatureData& armature, const std::string& where) {
        if (!list.is_array()) return fail(where, "expected a list of movements");
        for (size_t i = 0; i < list.size() && !failed(); ++i) {
            const auto& object = list[i];
            std::string at = where + "[" + std::to_string(i) + "]";
            if (!object.is_object()) return fail(at, "expected a movement object");
            MovementData movement;
            movement.name = text(object, "name", at);
            movement.duration = number(object, "duration", 0, at);
            // A missing duration falls back to 0 and is refused here too. Looping playback takes a
            // remainder by this value, so it must not be 0.
            if (!(movement.duration > 0)) return fail(at + ".duration", "must be above 0");
            if (auto loop = object.find("loop"); loop != object.end()) {
                if (!loop->is_boolean()) return fail(at + ".loop", "expected true or false");
                movement.loop = loop->get<bool>();
            }
            auto tracks = object.find("tracks");
            if (tracks == object.end() || !tracks->is_object())
                return fail(at + ".tracks", "expected bone name → keys");
            for (const auto& [boneName, keys] : tracks->items()) {
                std::string trackAt = at + ".tracks." + boneName;
                MovementTrack track;
                track.bone = armature.findBone(boneName);
                if (track.bone < 0) return fail(trackAt, "no bone of that name");
                // Playback and armature building take the first key of a track without checking
                // for one.
                if (!keys.is_array() || keys.empty())
                    return fail(trackAt, "expected a non-empty list of keys");
                const BoneData& bone = armature.bones[track.bone];
                // The first key inherits from a neutral pose, with no offset, scale 1 and full
                // opacity, and from the bone's rest display. Poses are relative to the rest pose,
                // so omitted fields leave the bone where it rests.
                MovementKey previous;
                previous.display = bone.display;
                for (size_t k = 0; k < keys.size() && !failed(); ++k) {
                    const auto& keyObject = keys[k];
                    std::string keyAt = trackAt + "[" + std::to_string(k) + "]";
                    if (!keyObject.is_object()) return fail(keyAt, "expected a key object");
                    MovementKey key = previous;
                    // Time is not carried forward: a key that omits it is at 0, and so fails the
                    // order check if an earlier key is above 0.
                    key.time = number(keyObject, "time", 0, keyAt);
                    // The small margin admits an end key whose time was rounded slightly past the
                    // duration, such as 1.00005 in a movement of 1.
                    if (key.time < 0 || key.time > movement.duration + 1e-4f)
                        return fail(keyAt + ".time", "outside the movement");
                    // Equal times are allowed and make a jump: with two keys at 0.5, playback
                    // approaches the first and from 0.5 on starts from the second. Sorted order is
                    // also what the binary search in playback requires.
                    if (!track.keys.empty() && key.time < track.keys.back().time)
                        return fail(keyAt + ".time", "keys must be sorted by time");
                    // Omitted fields repeat the key before, so x values of 10, absent and 4 are
                    // stored as 10, 10 and 4, and playback needs no notion of an unset field.
                    key.x = number(keyObject, "x", previous.x, keyAt);
                    key.y = number(keyObject, "y", previous.y, keyAt);
                    key.rotation = number(keyObject, "rotation", previous.rotation, keyAt);
                    key.scaleX = number(keyObject, "scaleX", previous.scaleX, keyAt);
                    key.scaleY = number(keyObject, "scaleY", previous.scaleY, keyAt);
                    key.opacity = number(keyObject, "opacity", previous.opacity, keyAt);
                    if (key.opacity < 0 || key.opacity > 255)
                        return fail(keyAt + ".opacity", "expected 0-255");
                    // Records whether the file named a display, since the inherited number alone
                    // cannot tell. Armature::init uses it to decide whether the first key
                    // overrides the rest display.
                    key.setsDisplay = keyObject.contains("display");
                    if (key.setsDisplay) {
                        key.display = integer(keyObject, "display", 0, -1,
                                              static_cast<int>(bone.displays.size()) - 1, keyAt);
                    }
                    // Easing is not inherited either; it shapes the approach to this key from the
                    // one before, and is linear when absent.
                    std::string easingName =
                        keyObject.contains("easing") ? text(keyObject, "easing", keyAt) : "linear";
                    auto easing = easingFromName(easingName);
                    // A name that resolves to BackOut or ElasticOut is refused just like an
                    // unknown one.
                    if (!easing || *easing == Easing::BackOut || *easing == Easing::ElasticOut) {
                        return fail(keyAt + ".easing", "expected linear, instant, in, out or inOut");
                    }
                    key.easing = *easing;
                    track.keys.push_back(key);
                    previous = key;
                    previous.setsDisplay = false;
                }
                movement.tracks.push_back(std::move(track));
            }
            // Movements are looked up by name and the first match wins, so a duplicate would never
            // play.
            if (armature.findMovement(movement.name))
                return fail(at + ".name", "movement \"" + movement.name + "\" appears twice");
            armature.movements.push_back(std::move(movement));
        }
    }

private:
    std::string fileName_;
    std::string error_;
};

// Returns the pointer by reference so that getInstance and reset can both assign to it.
ArmatureDataManager*& instance() {
    static ArmatureDataManager* manager = nullptr;
    return manager;
}
}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!instance()) instance() = new ArmatureDataManager();
    return instance();
}

// Pointers obtained from getInstance earlier become invalid, and the next call creates an empty
// manager. Armatures already built hold their own reference to their data and keep it.
void ArmatureDataManager::reset() {
    delete instance();
    instance() = nullptr;
}

// Works only on its arguments and registers nothing, so a rejected text leaves the manager as it
// was.
ArmatureFileResult ArmatureDataManager::parse(std::string_view json, const std::string& fileName) {
    ArmatureFileResult result;
    JsonDocument parsed = JsonDocument::parse(json);
    if (!parsed.ok()) {
        result.error = fileName + ": " + parsed.error;
        return result;
    }
    const nlohmann::json& document = parsed.value;
    Reader reader(fileName);
    if (!document.is_object()) {
        reader.fail("document", "expected an object");
    } else if (!document.contains("format") || document["format"] != kFormat) {
        reader.fail("format", std::string("expected \"") + kFormat + "\"");
    }
    if (!reader.failed()) {
        if (auto atlases = document.find("atlases"); atlases != document.end()) {
            if (!atlases->is_array()) reader.fail("atlases", "expected a list of sprite sheets");
            for (const auto& atlas : *atlases) {
                if (!atlas.is_string()) {
                    reader.fail("atlases", "expected sprite-sheet paths");
                    break;
                }
                result.atlases.push_back(atlas.get<std::string>());
            }
        }
        auto armatures = document.find("armatures");
        if (armatures == document.end() || !armatures->is_array() || armatures->empty()) {
            reader.fail("armatures", "expected a non-empty list");
        }
        // The failure test must stay ahead of the size test: when the list is absent, armatures is
        // the end iterator and cannot be dereferenced.
        for (size_t i = 0; !reader.failed() && i < armatures->size(); ++i) {
            const auto& object = (*armatures)[i];
            std::string at = "armatures[" + std::to_string(i) + "]";
            if (!object.is_object()) {
                reader.fail(at, "expected an armature object");
                break;
            }
            RefPtr<ArmatureData> armature(new ArmatureData());
            armature->name = reader.text(object, "name", at);
            auto bones = object.find("bones");
            if (bones == object.end())
                reader.fail(at + ".bones", "missing");
            else
                reader.readBones(*bones, *armature, at + ".bones");
            auto movements = object.find("movements");
            // Movements are optional, but are skipped once the bones have failed because their
            // tracks would be matched against an incomplete list.
            if (!reader.failed() && movements != object.end())
                reader.readMovements(*movements, *armature, at + ".movements");
            result.armatures.push_back(armature);
        }
    }
    // One bad armature rejects the whole file; those read before it, and the partly read one, are
    // dropped.
    if (reader.failed()) {
        result.error = reader.error();
        result.armatures.clear();
    }
    return result;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    // A path is read once; asking again succeeds without touching the file, until removeAll or
    // reset forgets it.
    if (loadedFiles_.count(path)) return true;
    auto text = FileUtils::getInstance()->getStringFromFile(path);
    if (!text) return false;
    ArmatureFileResult result = parse(*text, path);
    if (!result.ok()) {
        log("%s", result.error.c_str());
        return false;
    }
    for (const auto& atlas : result.atlases) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    // A later armature of the same name replaces the earlier one for new lookups, while figures
    // built from the earlier one keep it alive.
    for (auto& armature : result.armatures) armatures_[armature->name] = armature;
    // Recorded only after success, so a file that could not be read or parsed can be tried again.
    loadedFiles_.insert(path);
    return true;
}

// The pointer is borrowed: a caller that keeps it past removeAll, reset or a replacement must hold
// a reference of its own, as Armature does.
ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.get();
}

// Both must be cleared together; a path left behind would make addArmatureFileInfo report success
// for armatures that are gone.
void ArmatureDataManager::removeAll() {
    armatures_.clear();
    loadedFiles_.clear();
}

}  // namespace engine

// Save exports: a round trip keeps every row as stored, hostile ones too; a damaged, foreign or
// newer file is refused with a message saying why, and the save it was meant to replace is untouched.
#include "engine/store/SaveArchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "StoreTestSupport.h"

using engine::PreferenceStore;
using engine::Value;
using storetest::readBytes;
using storetest::ScratchDir;
using storetest::writeBytes;
namespace SaveArchive = engine::SaveArchive;

namespace {

// A save as the game writes it, and rows no game writes.
const std::vector<PreferenceStore::Row> kRows = {
    {"", PreferenceStore::kString, Value("an empty key")},
    {"chara_1_power", PreferenceStore::kString, Value()},
    {"coin", PreferenceStore::kString, Value("18446744073709551615")},
    {"current_stage", PreferenceStore::kInt, Value(2147483647LL)},
    {"odd_kind", 9, Value(-1LL)},
    {"sim_bgm_enable", PreferenceStore::kBool, Value(1LL)},
    {"story_talk_ミケ", PreferenceStore::kBool, Value(0LL)},
    {"volume", PreferenceStore::kFloat, Value(0.1f)},
    {"weird \"text\"\n", PreferenceStore::kDouble, Value(-2.75)},
};

}  // namespace

// The vectors are compared element by element, so order counts as well as content. kRows is listed
// in ascending key order, and a row added out of that order would fail the comparison with rows().
TEST(SaveArchive, ExportThenImportGivesBackEveryRowAsStored) {
    ScratchDir dir;
    auto source = PreferenceStore::open(dir.file("a.db"));
    ASSERT_TRUE(source->replaceAll(kRows));
    std::string error;
    ASSERT_TRUE(SaveArchive::exportTo(*source, dir.file("save.json"), error)) << error;

    auto target = PreferenceStore::open(dir.file("b.db"));
    // This key is absent from kRows, so the equality below holds only if the import replaces the
    // old rows instead of merging into them. It is also the single row expected in the copy kept
    // aside.
    target->setInt("only_in_the_old_save", 1);
    std::string keptAside;
    ASSERT_TRUE(SaveArchive::importFrom(*target, dir.file("save.json"), keptAside, error)) << error;
    EXPECT_EQ(target->rows(), kRows);
    std::string ignored;
    auto old = PreferenceStore::readRowsOf(keptAside, ignored);
    ASSERT_TRUE(old) << keptAside;
    EXPECT_EQ(old->size(), 1u) << "the replaced save is kept beside it";
    // Letting go of the store before opening the same path again makes the last check read what
    // reached the disk, not what the first store still held.
    target.reset();
    EXPECT_EQ(PreferenceStore::open(dir.file("b.db"))->rows(), kRows) << "the import lasts";
}

TEST(SaveArchive, DamagedForeignOrNewerFilesAreRefusedAndChangeNothing) {
    std::string good;
    {
        std::string error;
        good = *SaveArchive::write(kRows, error);
    }
    // Changes the parsed archive but leaves its stored sha256 as it was, so a case that alters the
    // entries carries a checksum of the old ones.
    auto edited = [&](auto change) {
        nlohmann::json archive = nlohmann::json::parse(good);
        change(archive);
        return archive.dump(2);
    };
    auto flipped = good;
    // The fourth character is '4' (0x34), and flipping its lowest bit gives '5' (0x35). The value
    // becomes 18456744073709551615, the JSON stays well formed, and only the checksum can tell.
    flipped[flipped.find("18446744073709551615") + 3] ^= 1;
    // The checksum of entries with one key twice, as if a tool had made it carefully.
    auto twice = [&] {
        // write() accepts both rows and hashes them as given, so the checksum agrees and the
        // import has to notice the repeated key itself.
        std::vector<PreferenceStore::Row> rows = {{"coin", 4, Value("1")}, {"coin", 4, Value("2")}};
        std::string error;
        return *SaveArchive::write(rows, error);
    }();
    // Values past what a save holds, with checksums as a careful tool would make them.
    auto carefullyMade = [](std::vector<PreferenceStore::Row> rows) {
        std::string error;
        return *SaveArchive::write(rows, error);
    };
    // The oversized row comes second to pin down that the message counts entries from 1. One byte
    // over the limit of 16384 gives the 16385 it reports.
    const std::string hugeValue =
        carefullyMade({{"coin", 4, Value("1")},
                       {"never_read", 4, Value(std::string(PreferenceStore::kLargestValue + 1, 'x'))}});
    const std::string hugeKey = carefullyMade({{std::string(5000, 'k'), 1, Value(1LL)}});
    // A value nested fifty thousand deep: its checksum is never reached.
    const std::string deep = std::string(R"({"format": "miketroopers-save", "version": 1, "sha256": ")") +
                             std::string(64, '0') +
                             R"(", "entries": [{"key": "coin", "kind": "int", "value": )" +
                             std::string(50000, '[') + std::string(50000, ']') + "}]}";
    // says is a fragment looked for inside the error, so the wording around it may change freely.
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // The SQLite header is built with an explicit length of 16 because it ends in a NUL byte;
    // without the length the string would stop after 15 characters.
    const Case cases[] = {
        {"a flipped byte in a value", flipped, "do not match its SHA-256"},
        {"a cut file", good.substr(0, good.size() / 2), "not JSON"},
        {"another program's JSON", R"({"settings": {"volume": 3}})", "not a save export of this game"},
        {"a newer version", edited([](auto& a) { a["version"] = 2; }),
         "version 2; this game reads version 1"},
        {"no checksum", edited([](auto& a) { a.erase("sha256"); }), "no \"sha256\""},
        {"an entry removed", edited([](auto& a) { a["entries"].erase(0); }), "do not match"},
        {"one key twice", twice, "comes twice"},
        {"a SQLite file", std::string("SQLite format 3\0", 16) + std::string(200, '\0'), "not JSON"},
        {"a value nested 50,000 deep", deep, "nested more than 16 levels deep"},
        {"a value past what a save holds", hugeValue,
         "entry 2: the value of the key \"never_read\" is 16385 bytes long; a save's values are at most "
         "16384"},
        {"a key past what a save holds", hugeKey, "is 5000 bytes long; a save's keys are at most 1024"},
    };
    for (const Case& c : cases) {
        // The checks in this loop are EXPECTs, so a failing case doesn't stop the later ones, and
        // the trace tells which case failed.
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeBytes(dir.file("save.json"), c.text);
        auto store = PreferenceStore::open(dir.file("save.db"));
        // Several of the files hold "coin" with another value, so even a partly applied import
        // would show up as a difference from before.
        store->setString("coin", "1200");
        const auto before = store->rows();
        std::string keptAside, error;
        EXPECT_FALSE(SaveArchive::importFrom(*store, dir.file("save.json"), keptAside, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(dir.file("save.json")), std::string::npos) << error;
        EXPECT_EQ(store->rows(), before);
        // Looks through the directory itself, so a copy left behind is found even if keptAside was
        // never filled in.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().string().find(".before-import-"), std::string::npos)
                << "nothing kept aside";
    }
}

TEST(SaveArchive, TextThatIsNotUtf8IsNamedNotExported) {
    ScratchDir dir;
    auto store = PreferenceStore::open(dir.file("save.db"));
    store->setString("coin", "12");
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. The sound row beside this one shows
    // that a single bad value refuses the whole export instead of being skipped.
    store->setString("broken_text", "\xff\xfe");
    std::string error;
    EXPECT_FALSE(SaveArchive::exportTo(*store, dir.file("save.json"), error));
    EXPECT_NE(error.find("broken_text"), std::string::npos) << error;
    // A refused export must not leave a partial file that could be taken for a good one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("save.json")));
}

// The save archive: JSON through nlohmann-json, the checksum through OpenSSL's SHA-256.
#include "engine/store/SaveArchive.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace engine {

namespace SaveArchive {

namespace {

using json = nlohmann::json;

// A save is a few hundred short rows; anything much larger is not one.
constexpr std::uintmax_t kLargestArchive = 64u << 20;
// An archive is three levels deep (the file, its entries, an entry); the serialiser and the
// error messages recurse once per level, so nothing deeper is ever taken apart.
constexpr int kDeepestNesting = 16;

// The position of each name is its number in PreferenceStore::Kind (kBool = 0 up to kString = 4),
// and kindOf and kindFrom both rely on that. Reordering the list, or the enum alone, would give
// existing exports another meaning; a new kind goes at the end of both.
constexpr const char* kKindNames[] = {"bool", "int", "float", "double", "string"};

// Hashes the bytes in one call and spells them as 64 lower-case hex digits. The case matters,
// because read compares the result with the file's "sha256" as plain text.
std::string sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: the byte 0xA7 becomes "a" and then "7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// The text the checksum covers: the rows as compact JSON, as written.
std::string canonical(const json& rows) {
    // An indent of -1 leaves out all layout, and the library keeps object members sorted by name,
    // so re-indenting an export or reordering an entry's members does not change its checksum. The
    // strict handler throws on text that is not UTF-8; write depends on that to find such rows.
    return rows.dump(-1, ' ', false, json::error_handler_t::strict);
}

json kindOf(int kind) {
    if (kind >= 0 && kind < static_cast<int>(std::size(kKindNames))) return kKindNames[kind];
    return kind;  // a kind no game writes is kept as its number
}

// Undoes kindOf: a name gives its index, and a number is taken without a range check so that kinds
// outside the table survive the round trip. An unknown name, or a value of another type, gives
// nullopt.
std::optional<int> kindFrom(const json& kind) {
    if (kind.is_number_integer()) return kind.get<int>();
    if (kind.is_string())
        for (int i = 0; i < static_cast<int>(std::size(kKindNames)); ++i)
            if (kind.get<std::string>() == kKindNames[i]) return i;
    return std::nullopt;
}

// Whether text's arrays and objects nest at most limit deep, found without parsing it.
bool nestsWithin(const std::string& text, int limit) {
    int depth = 0;
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // text and a bracket after it is still not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            // The level is counted before the comparison: with a limit of 16, sixteen open
            // brackets pass and the seventeenth is refused.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// A key as an error message shows it: quoted, and cut short when it is long.
std::string named(const std::string& key) {
    std::string shown = key.size() > 64 ? key.substr(0, 64) + "…" : key;
    // The cut at 64 bytes can fall inside a UTF-8 character; the replace handler substitutes the
    // broken part where strict would throw. The dump also adds the quotes and escapes control
    // characters.
    return json(shown).dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace

// Builds one entry per row, in the order given, then puts the header text in front by hand. The
// first row that JSON cannot carry ends it with nullopt and error set, so no partial archive comes
// out.
std::optional<std::string> write(const std::vector<PreferenceStore::Row>& rows, std::string& error) {
    json entries = json::array();
    for (const PreferenceStore::Row& row : rows) {
        json value;
        switch (row.value.type()) {
            case Value::Type::Null:
                break;
            case Value::Type::Bool:
            case Value::Type::Integer:
                // Both go out as integers; the entry's kind is what tells a bool from an int.
                value = row.value.asInt64();
                break;
            case Value::Type::Real:
                // JSON has no infinity or NaN, and the library would write null in their place,
                // losing the value silently.
                if (!std::isfinite(row.value.asDouble())) {
                    error = "the key \"" + row.key + "\" holds a number that is not finite";
                    return std::nullopt;
                }
                value = row.value.asDouble();
                break;
            default:
                value = row.value.asString();
        }
        json entry = {{"key", row.key}, {"kind", kindOf(row.kind)}, {"value", value}};
        try {
            // A trial run whose text is thrown away: it finds bad UTF-8 while the key is still at
            // hand for the message. The dumps after the loop are outside any try and rely on it.
            canonical(entry);
        } catch (const json::exception&) {
            error = "the key " + json(row.key).dump(-1, ' ', true, json::error_handler_t::replace) +
                    " or its text is not UTF-8";
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    // The header first, so the file says what it is in its first lines.
    std::string list = entries.dump(1, '\t');
    // Moves the list one level in, under the header. Line breaks inside stored texts are escaped
    // as \n, so each real one found here is layout. The search resumes after the break just
    // handled.
    for (size_t at = list.find('\n'); at != std::string::npos; at = list.find('\n', at + 1))
        list.insert(at + 1, "\t");
    return std::string("{\n\t\"format\": \"") + kFormat + "\",\n\t\"version\": " + std::to_string(kVersion) +
           ",\n\t\"sha256\": \"" + sha256Hex(canonical(entries)) + "\",\n\t\"entries\": " + list + "\n}\n";
}

// Checks from the outside in: nesting, syntax, header, each entry, and finally the checksum. Rows
// are returned only when everything passes, in file order; an empty list is valid and gives no
// rows.
std::optional<std::vector<PreferenceStore::Row>> read(const std::string& text, std::string& error) {
    if (!nestsWithin(text, kDeepestNesting)) {
        error = "nested more than " + std::to_string(kDeepestNesting) +
                " levels deep, so not a save export (an entry's value is a number, a text or null)";
        return std::nullopt;
    }
    // With exceptions switched off, bad syntax or bad UTF-8 yields a discarded value to test for.
    json archive = json::parse(text, nullptr, false);
    if (archive.is_discarded()) {
        error = "not JSON, so not a save export (damaged, or another kind of file)";
        return std::nullopt;
    }
    // Each contains test must come before its lookup, since [] on this non-const object would
    // insert a missing member as null.
    if (!archive.is_object() || !archive.contains("format") || archive["format"] != kFormat) {
        error = std::string("not a save export of this game (no \"format\": \"") + kFormat + "\")";
        return std::nullopt;
    }
    if (!archive.contains("version") || !archive["version"].is_number_integer()) {
        error = "the export has no version number";
        return std::nullopt;
    }
    if (archive["version"] != kVersion) {
        error = "the export is version " + archive["version"].dump() + "; this game reads version " +
                std::to_string(kVersion);
        return std::nullopt;
    }
    if (!archive.contains("entries") || !archive["entries"].is_array() || !archive.contains("sha256") ||
        !archive["sha256"].is_string()) {
        error = "the export has no \"entries\" list or no \"sha256\"";
        return std::nullopt;
    }
    const json& entries = archive["entries"];
    std::vector<PreferenceStore::Row> rows;
    std::set<std::string> keys;
    for (size_t i = 0; i < entries.size(); ++i) {
        const json& entry = entries[i];
        const std::string place = "entry " + std::to_string(i + 1);
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() ||
            !entry.contains("kind") || !entry.contains("value")) {
            error = place + ": wants a \"key\" text, a \"kind\" and a \"value\"";
            return std::nullopt;
        }
        std::optional<int> kind = kindFrom(entry["kind"]);
        if (!kind) {
            error =
                place + ": the kind " + entry["kind"].dump() + " is none of bool, int, float, double, string";
            return std::nullopt;
        }
        const json& stored = entry["value"];
        Value value;
        // Integer and real stay apart by how they are written: 2 comes back as an integer, 2.0 as
        // a real.
        if (stored.is_number_integer()) {
            value = Value(stored.get<long long>());
        } else if (stored.is_number_float()) {
            value = Value(stored.get<double>());
        } else if (stored.is_string()) {
            value = Value(stored.get<std::string>());
        } else if (!stored.is_null()) {
            error = place + ": the value is not a number, a text or null";
            return std::nullopt;
        }
        const std::string key = entry["key"].get<std::string>();
        // Sizes are in bytes, not characters, and the limit itself is allowed: a key of 1024 bytes
        // passes, one of 1025 does not.
        if (key.size() > PreferenceStore::kLargestKey) {
            error = place + ": the key " + named(key) + " is " + std::to_string(key.size()) +
                    " bytes long; a save's keys are at most " + std::to_string(PreferenceStore::kLargestKey);
            return std::nullopt;
        }
        if (value.type() == Value::Type::String && value.asString().size() > PreferenceStore::kLargestValue) {
            error = place + ": the value of the key " + named(key) + " is " +
                    std::to_string(value.asString().size()) + " bytes long; a save's values are at most " +
                    std::to_string(PreferenceStore::kLargestValue);
            return std::nullopt;
        }
        // A repeated key is refused, as the store has one row per key and neither entry has a
        // better claim.
        if (!keys.insert(key).second) {
            error = place + ": the key " + named(key) + " comes twice";
            return std::nullopt;
        }
        rows.push_back({key, *kind, std::move(value)});
    }
    // The shape is known sound first: the checksum re-serialises the entries.
    if (sha256Hex(canonical(entries)) != archive["sha256"].get<std::string>()) {
        error = "damaged: its entries do not match its SHA-256";
        return std::nullopt;
    }
    return rows;
}

bool exportTo(const PreferenceStore& store, const std::string& file, std::string& error) {
    // The store hands over its rows sorted by key, so equal contents export as equal text.
    return exportRows(store.rows(), file, error);
}

bool exportRows(const std::vector<PreferenceStore::Row>& rows, const std::string& file, std::string& error) {
    std::optional<std::string> text = write(rows, error);
    if (!text) return false;
    const std::string partial = file + ".partial";
    // Whatever has the temporary name (a link planted there included) is removed, never followed.
    ::unlink(partial.c_str());
    // O_EXCL makes the open fail if something has taken the name again since the unlink.
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + partial + ": " + std::strerror(errno);
        return false;
    }
    bool written = true;
    // A write may take only part of the text: if 60 of 100 bytes go out, the next call starts at
    // 60 and asks for 40.
    for (size_t at = 0; written && at < text->size();) {
        const ssize_t wrote = ::write(fd, text->data() + at, text->size() - at);
        // An interrupted call wrote nothing, so it is repeated from the same place and not counted
        // as a failure.
        if (wrote < 0 && errno == EINTR) continue;
        written = wrote > 0;
        if (written) at += static_cast<size_t>(wrote);
    }
    // The call stands before "&& written" here and in the next line, so the descriptor is closed
    // even after a failed write, while an earlier failure is still remembered.
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written) {
        error = "cannot write " + partial + ": " + std::strerror(errno);
        ::unlink(partial.c_str());
        return false;
    }
    // A link at file itself is replaced, not followed.
    if (std::rename(partial.c_str(), file.c_str()) != 0) {
        error = "cannot write " + file + ": " + std::strerror(errno);
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

// The save is not touched until the file has been read and checked in full and a copy of the save
// is kept. keptAside is set only on success.
bool importFrom(PreferenceStore& store, const std::string& file, std::string& keptAside, std::string& error) {
    std::error_code fault;
    const std::uintmax_t size = std::filesystem::file_size(file, fault);
    if (fault) {
        error = file + ": " + fault.message();
        return false;
    }
    // Checked before loading, so an oversized file is never read into memory; exactly 64 MiB still
    // passes.
    if (size > kLargestArchive) {
        error = file + ": " + std::to_string(size) + " bytes, too large to be a save export";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<std::vector<PreferenceStore::Row>> rows = read(text.str(), error);
    if (!rows) {
        error = file + ": " + error;
        return false;
    }
    if (!store.isPersistent()) {
        error =
            "the save " + store.path() + " cannot be written now (see the log above); nothing was imported";
        return false;
    }
    // Must come before replaceAll, which removes the keys this copy preserves.
    std::optional<std::string> aside = store.keepCopyAside("before-import");
    if (!aside) {
        error = "cannot keep a copy of the save " + store.path() + " first; nothing was imported";
        return false;
    }
    if (!store.replaceAll(*rows)) {
        error = "cannot write the save " + store.path() + "; it is as it was";
        return false;
    }
    // Commits are not synced one by one; this makes the imported save survive a power cut as well.
    store.checkpoint();
    keptAside = *aside;
    return true;
}

}  // namespace SaveArchive

}  // namespace engine

// Command-line parsing with an error that names the option and what was wrong with it.
#include "LaunchOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace {

// "tapper, player, idler"
std::string strategyNames() {
    std::string names;
    // The separator goes in front of each name but the first, because names is empty only on the
    // first pass. The error text follows kAutoplayStrategies by itself, while usage() spells the
    // names out by hand.
    for (const char* name : LaunchOptions::kAutoplayStrategies)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// The whole text must be one decimal number: "12x" stops at the x and is refused because end falls
// short, and 18446744073709551616, one past the largest uint64_t, comes back with an error code.
// out may already hold 12 after the refused "12x", so callers read it only when this returns true.
bool parseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "WxH" with both sides from 1 to 16384 pixels.
bool parseWindow(const std::string& text, int& width, int& height) {
    // Splits at the first x: "1280x720" gives "1280" and "720". In "1x2x3" the second part is
    // "2x3", which parseUnsigned refuses, and "x720" fails on its empty first part.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // Checked while still 64 bits wide, so the casts below cannot lose anything. width and height
    // are written only after both sides have passed.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// Works in two passes: the loop reads the arguments from left to right, each branch filling o or
// setting result.error, and the checks after it compare options with each other once all are
// known. The first error ends the parse, and the options are then only partly filled, so callers
// test ok() before using them. An option given twice keeps its last value, except --known, which
// collects.
LaunchOptions::Result LaunchOptions::parse(const std::vector<std::string>& args) {
    Result result;
    LaunchOptions& o = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--known=a=b" becomes the name "--known" and the value
        // "a=b". "--seed=" yields a value that is present but empty, which is not the same as no
        // value: value() then does not reach for the next argument.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // A switch is turned on by its presence alone, so "--headless=false" is an error rather
        // than a way to turn it off.
        auto flag = [&](bool& field) {
            if (inlineValue) {
                result.error = name + " takes no value";
                return;
            }
            field = true;
        };
        // Gives the part after '=' if there was one, otherwise consumes the next argument whatever
        // it looks like: in "--script --demo" the file name is "--demo". On nullopt the error is
        // already set, so the branches below have nothing to report themselves.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) {
                result.error = name + " needs a value";
                return std::nullopt;
            }
            // Moves i onto the value, so the loop's own ++i goes on to the next option instead of
            // parsing the value as one.
            return args[++i];
        };
        // For options stored as plain strings. An empty value is refused because an empty field
        // means "not given" in the checks after the loop and in isSaveCommand().
        auto text = [&](std::string& field) {
            auto v = value();
            if (!v) return;
            if (v->empty()) {
                result.error = name + " needs a value";
                return;
            }
            field = *v;
        };

        // Help does not cut the parse short: a bad option after it is still reported as an error.
        if (name == "--help" || name == "-h") {
            flag(o.help);
        } else if (name == "--headless") {
            flag(o.headless);
        } else if (name == "--demo") {
            flag(o.demo);
        } else if (name == "--start") {
            if (auto v = value()) {
                // Assigns both ways, so a later "--start splash" undoes an earlier "--start
                // battle".
                if (*v == "battle" || *v == "splash")
                    o.startBattle = *v == "battle";
                else
                    result.error = "--start wants splash or battle, not \"" + *v + "\"";
            }
        } else if (name == "--data-dir") {
            text(o.dataDir);
            // Absolute from here on: the engine looks a relative name up among the resource folders.
            std::error_code error;
            // Skipped when text() refused the value and nothing was stored. From /home/u,
            // "a/../saves" becomes "/home/u/saves"; the ".." is resolved on the text alone,
            // without following symbolic links. The error_code overload keeps a failure from
            // throwing.
            if (!o.dataDir.empty())
                o.dataDir = std::filesystem::absolute(o.dataDir, error).lexically_normal().string();
        } else if (name == "--script") {
            text(o.scriptFile);
        } else if (name == "--dump") {
            text(o.dumpFile);
        } else if (name == "--screenshot") {
            text(o.screenshotFile);
        } else if (name == "--autoplay") {
            if (auto v = value()) {
                // The array holds C strings, but comparing them with a std::string compares the
                // characters, not the pointers.
                if (std::find(kAutoplayStrategies.begin(), kAutoplayStrategies.end(), *v) !=
                    kAutoplayStrategies.end())
                    o.autoplay = *v;
                else
                    result.error = "--autoplay wants one of " + strategyNames() + ", not \"" + *v + "\"";
            }
        } else if (name == "--hours") {
            if (auto v = value()) {
                char* end = nullptr;
                double hours = std::strtod(v->c_str(), &end);
                // strtod stops at the first character it cannot use, so "12h" is refused by the
                // end test. An empty text would pass that test, hence the check before it, and
                // isfinite turns away "inf" and "nan", which strtod accepts. The range takes 1000
                // but not 0.
                if (!v->empty() && end == v->c_str() + v->size() && std::isfinite(hours) && hours > 0 &&
                    hours <= kMaxAutoplayHours)
                    o.autoplayHours = hours;
                else
                    result.error = "--hours wants virtual hours above 0, at most " +
                                   std::to_string(static_cast<int>(kMaxAutoplayHours)) + ", not \"" + *v +
                                   "\"";
            }
        } else if (name == "--trace") {
            text(o.traceFile);
        } else if (name == "--interrupt") {
            if (auto v = value()) {
                char* end = nullptr;
                double p = std::strtod(v->c_str(), &end);
                // Needs no isfinite: a NaN fails both comparisons and infinity is above 1. Both
                // ends count, so 0 (the default, no interruptions) and 1 are valid.
                if (!v->empty() && end == v->c_str() + v->size() && p >= 0 && p <= 1)
                    o.interrupt = p;
                else
                    result.error = "--interrupt wants a probability from 0 to 1, not \"" + *v + "\"";
            }
        } else if (name == "--known") {
            // Goes through a local because text() fills one string while the faults are a list.
            // known stays empty when the value was refused, and an empty entry must not get in,
            // since every message contains the empty text.
            std::string known;
            text(known);
            if (!known.empty()) o.knownFaults.push_back(known);
        } else if (name == "--export-save") {
            text(o.exportSave);
        } else if (name == "--import-save") {
            text(o.importSave);
        } else if (name == "--restore-backup") {
            flag(o.restoreBackup);
        } else if (name == "--window") {
            if (auto v = value()) {
                // Parsed into locals so that the two optional sides are set together or not at
                // all.
                int w = 0, h = 0;
                if (parseWindow(*v, w, h)) {
                    o.windowWidth = w;
                    o.windowHeight = h;
                } else {
                    result.error =
                        "--window wants WIDTHxHEIGHT in pixels (1 to 16384 each), not \"" + *v + "\"";
                }
            }
        } else if (name == "--seed") {
            if (auto v = value()) {
                // 0 is a seed like any other; the optional is what tells it from no seed given.
                uint64_t seed = 0;
                if (parseUnsigned(*v, seed)) {
                    o.seed = seed;
                } else {
                    result.error =
                        "--seed wants a whole number from 0 to 18446744073709551615, not \"" + *v + "\"";
                }
            }
        } else {
            // Quotes the argument as typed, with its "=value" part, which name has lost by now.
            result.error = "unknown option \"" + args[i] + "\" (see --help)";
        }
        // The single place where errors from the branches and their lambdas stop the loop.
        if (!result.ok()) return result;
    }
    // These checks wait until the whole line is read, so the order of the options does not matter.
    if (o.demo && o.startBattle) {
        result.error = "--start battle and --demo cannot go together";
        return result;
    }
    // Each condition adds 1 when true. A save command is already 1, so a second one, or any of the
    // other options counted here, makes the sum 2 and fails. headless still means "typed by the
    // user" at this point, as the implied one is set at the very end.
    if (o.isSaveCommand() && (!o.exportSave.empty()) + (!o.importSave.empty()) + o.restoreBackup + o.demo +
                                     o.headless + !o.scriptFile.empty() + !o.autoplay.empty() >
                                 1) {
        result.error = "--export-save, --import-save and --restore-backup each go alone (with --data-dir)";
        return result;
    }
    if (!o.autoplay.empty() && (o.demo || !o.scriptFile.empty())) {
        result.error = "--autoplay plays the game by itself: not with --demo or --script";
        return result;
    }
    // "--interrupt 0" passes without --autoplay, because it equals the default and asks for
    // nothing.
    if (o.autoplay.empty() && (o.interrupt > 0 || !o.knownFaults.empty())) {
        result.error = "--interrupt and --known go with --autoplay";
        return result;
    }
    if (o.autoplay.empty() && !o.traceFile.empty()) {
        result.error = "--trace goes with --autoplay";
        return result;
    }
    // A script or the autoplay only makes sense with virtual time.
    if (!o.scriptFile.empty() || !o.autoplay.empty()) o.headless = true;
    return result;
}

// The raw string ends at the first closing parenthesis followed directly by a double quote, so
// that pair must not appear in the text. Names, limits and defaults such as 72 hours are written
// out here, so a change in parse() or the constants has to be repeated by hand.
std::string LaunchOptions::usage() {
    return R"(Usage: miketroopers [options]

Plays Mike Troopers in a window. Mouse clicks and touches are taps; minimising the window or
leaving it sends the game to the background.

Options:
  --help              this text
  --data-dir DIR      keep the save (save.sqlite) and the host's files in DIR
                      (default: $XDG_DATA_HOME/miketroopers or ~/.local/share/miketroopers)
  --window WxH        window size in pixels (default: fits the screen)
  --seed N            seed of the game's random numbers (default: from the time; the log says which)
  --start SCENE       splash (default: splash, loading, then the opening on a new save or
                      the battle) or battle (straight into the battle, for scripts)
  --demo              run the engine demo scene instead of the game
  --headless          no window, no sound, virtual time (1/60 s frames)
  --script FILE       replay a QA script of JSON lines (implies --headless)
  --dump FILE         at the end, write the scene, the save and the host calls as JSON
  --screenshot FILE   at the end, write a 640 x 1136 PNG of the screen
  --autoplay STRATEGY the game plays itself, headless, through touches: tapper (taps, never
                      spends), player (uses everything: levels, skills, shop, quests, videos) or
                      idler (short sessions, hours away); exit 1 when a rule of the game breaks
  --hours H           the autoplay's limit in virtual hours of play (default 72)
  --trace FILE.csv    the autoplay's trace: time, stage, coins, dia, damage a second, action
  --interrupt P       the autoplay ends the game after an action with probability P (SIGKILL or a
                      clean quit, by the seed) and relaunches it on the same save, rules carried
  --known TEXT        a broken rule whose message holds TEXT is reported as a known fault and
                      the autoplay plays on (again for more)
  --export-save FILE  write the whole save to FILE (a checksummed JSON file) and end
  --import-save FILE  replace the save with an exported FILE, keeping the old save beside it
  --restore-backup    replace the save with its newest daily backup that opens, keeping the old
                      save beside it

Script actions, one JSON object a line ('#' lines and blank lines are skipped):
  {"tap":[x,y]}  {"down":[x,y]}  {"up":[x,y]}    design points, origin bottom-left, y up;
                                                 each touch event is followed by one frame
  {"press":"NAME"}  {"press":"NAME","optional":true}
                 tap the centre of the top-most visible, touchable node named NAME, or the
                 button or menu item whose callback is NAME
  {"move":[x,y]}              the finger down slides to x, y
  {"wait":SECONDS}            advance virtual time in 1/60 s frames (at most 31622400)
  {"settle":SECONDS}          real time, virtual time standing still, until the answers of HTTP
                              requests in flight have landed or the seconds (at most 600) pass
  {"hold":SECONDS}            says "qa: holding at FILE:LINE" and runs nothing for the real
                              seconds (at most 600), so a test can end the program at that line
  {"clock":EPOCH_SECONDS}     set the wall clock (before any other action: the clock at start)
  {"background":true}  {"foreground":true}
  {"screenshot":"FILE.png"}  {"dump":"FILE.json"}

Exit codes: 0 done, 1 the run failed (no window, a press found nothing, a file not written, a
rule broken under the autoplay), 2 a bad command line or script line.
)";
}

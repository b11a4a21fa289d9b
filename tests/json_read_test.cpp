// Hostile files: the one JSON reader (nesting depth, numbers that overflow, size, bad bytes) and
// every reader of the game behind it; the plain-name check for paths built from file contents.
#include <gtest/gtest.h>

#include <functional>

#include "app/action_script.h"
#include "platform/audio/sound_synth.h"
#include "platform/engine.h"
#include "platform/json_read.h"
#include "platform/physics/physics.h"
#include "platform/plain_name.h"
#include "platform/render/palette.h"
#include "platform/render/render_art_library.h"
#include "platform/store.h"
#include "platform/template_library.h"
#include "platform/trace.h"
#include "test_support.h"

namespace {

// Feeds malformed JSON text to the shared reader and then, through files in a temporary assets
// folder, to the game's own loaders, and checks the error text that comes back. A text is refused
// for its depth, an overflowing number, its size or bad syntax, and the message starts with the
// label given by the caller. The loaders report in different ways (returned lines, a filled
// vector, an exception, the engine's log), so small adapters turn each answer into one string that
// a single loop can search. The last test covers the name and path checks, which work on plain
// strings and read no files.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonRead, RefusesWhatCouldCrashAWalkerWithOneLineNamingTheFile) {
  struct Case {
    std::string text;
    const char* fragment;  // null: the text reads
  };
  const Case cases[] = {
      {R"({"a": [1, 2.5, "x", null, true]})", nullptr},
      {nested(kMaxJsonDepth), nullptr},
      {"[\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"]", nullptr},  // brackets in a string
      {nested(kMaxJsonDepth + 1), "nested deeper than 64 levels at line 1, column 65"},
      {"{\n\"a\":\n" + nested(5000) + "}", "nested deeper than 64 levels at line 3, column 64"},
      {R"({"x": 1e309})", "number overflow parsing '1e309'"},
      {R"([-1e309])", "number overflow parsing '-1e309'"},
      {R"({"a": 1} trailing)", "malformed JSON: parse error at line 1, column 12"},
      {"{\"a\": \"\xff\xfe\"}", "malformed JSON"},
      {"", "malformed JSON"},
      {std::string(kMaxJsonBytes + 1, ' '), "larger than 8 MB"},
  };
  for (const Case& c : cases) {
    JsonRead r = parseJsonText(c.text, "levels/x.json");
    // Cut to 40 characters because some cases run to thousands of brackets or megabytes of blanks,
    // which would swamp a failure message.
    std::string shown = c.text.substr(0, 40);
    if (!c.fragment) {
      EXPECT_TRUE(r.ok()) << shown << ": " << r.error;
      continue;
    }
    ASSERT_FALSE(r.ok()) << shown;
    // Searching backwards from position 0 can match only at the very start, so the label has to
    // lead the message, not merely occur in it.
    EXPECT_EQ(r.error.rfind("levels/x.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    // The input with bytes ff and fe must not leak them into the message. Where char is signed
    // they are negative and fail the lower bound; where it is unsigned they fail the upper one.
    for (char ch : r.error) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "printable: " << r.error;
  }
}

TEST(JsonRead, AMissingFileIsToldApartFromABrokenOne) {
  TempDir dir;
  JsonRead missing = readJson(dir.path() / "nope.json");
  EXPECT_TRUE(missing.missing);
  EXPECT_NE(missing.error.find("no such file"), std::string::npos);
  // A folder exists but cannot be read as a file, so it must give an error without setting the
  // missing flag.
  JsonRead folder = readJson(dir.path());
  EXPECT_FALSE(folder.ok());
  EXPECT_FALSE(folder.missing);
  JsonRead good = readJson(dir.write("a.json", "{\"k\": 1}"), "a.json");
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.value["k"], 1);
}

/// Every reader of the game, fed the two inputs that once crashed: each answers with an error
/// that names its file and says what is wrong.
TEST(JsonRead, EveryReaderOfTheGameRefusesDeepNestingAndOverflowingNumbers) {
  struct Reader {
    const char* name;
    const char* file;  // below the assets folder
    std::function<std::string(Engine&, const std::filesystem::path& assets)> read;
  };
  // No lines give an empty string, in which the later search finds nothing, so a reader that stays
  // silent fails the test.
  auto joined = [](const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
  };
  const Reader readers[] = {
      {"scene", "scenes/hostile.json",
       [&](Engine& e, const auto& a) { return joined(e.templates().validateScene(a / "scenes/hostile.json")); }},
      {"template", "templates/bad/hostile.json",
       [&](Engine& e, const auto&) { return joined(e.templates().validateTemplate("bad/hostile")); }},
      {"sprite", "art/hostile.json",
       [&](Engine&, const auto& a) { return joined(ArtLibrary(a / "art").checkSprite("hostile")); }},
      {"rig", "art/hostile.rig.json",
       [&](Engine&, const auto& a) { return joined(ArtLibrary(a / "art").checkRig("hostile")); }},
      {"palette", "art/palette.json", [](Engine&, const auto& a) { return loadPalette(a / "art/palette.json"); }},
      {"sound", "sound/hostile.json",
       [&](Engine&, const auto& a) {
         synth::Recipe r;
         std::vector<std::string> errors;
         synth::loadRecipe(a / "sound/hostile.json", r, errors);
         return joined(errors);
       }},
      {"physics settings", "physics.json",
       [](Engine& e, const auto& a) { return "physics.json: " + e.physics().loadSettings((a / "physics.json").string()); }},
      {"action script", "solutions/hostile.json",
       [&](Engine&, const auto& a) {
         try {
           loadActionScript(a / "solutions/hostile.json");
         } catch (const LoadError& err) {
           return joined(err.lines());
         }
         // Reached only if the script loads without throwing; the empty result then fails the
         // search for the problem.
         return std::string();
       }},
      {"store", "data/progress.json",
       [](Engine& e, const auto& a) {
         // The store hands back no error, so its complaint is collected from the engine's log
         // events. Both inputs have the key "x" at the top, so finding it would mean the refused
         // file was taken in after all.
         Store store(a / "data/progress.json");
         std::string lines;
         for (auto& ev : e.trace().eventsOf("log")) lines += ev["line"].get<std::string>() + "\n";
         return store.hasKey("x") ? std::string("read a value") : lines;
       }},
  };
  const std::pair<std::string, const char*> inputs[] = {
      {"{\"x\": " + nested(5000) + "}", "nested deeper than"},
      {R"({"x": 1e309})", "number overflow"},
  };
  for (const Reader& reader : readers) {
    for (const auto& [text, problem] : inputs) {
      SCOPED_TRACE(std::string(reader.name) + ": " + problem);
      // Each pairing of reader and input gets its own folder and engine, so no file or log line
      // carries over from the pairing before.
      TempDir assets;
      assets.write(reader.file, text);
      EngineConfig config;
      config.assetsDir = assets.path();
      Engine engine(config);
      std::string errors = reader.read(engine, assets.path());
      EXPECT_NE(errors.find(problem), std::string::npos) << errors;
      // Keeps the file name with its extensions, such as "hostile.rig.json", but drops the
      // folders, so a reader may report the path in full or in part.
      std::string stem = std::filesystem::path(reader.file).filename().string();
      EXPECT_NE(errors.find(stem), std::string::npos) << "names the file: " << errors;
    }
  }
}

TEST(PlainNames, OnlyLettersDigitsAndUnderscoreInEachSegment) {
  struct Case {
    const char* text;
    bool name, path;
  };
  // A path is plain names joined by single slashes, so a leading, doubled or trailing slash fails
  // by leaving an empty segment. Dots are not allowed in either form, which rules out both ".."
  // and file extensions.
  const Case cases[] = {
      {"level_1", true, true},
      {"characters/player", false, true},
      {"LiquidPhysics/DynamicParticle", false, true},
      {"", false, false},
      {"../palette", false, false},
      {"a/../b", false, false},
      {"/etc/passwd", false, false},
      {"a//b", false, false},
      {"a/", false, false},
      {"a-b", false, false},
      {"a.json", false, false},
      {"a b", false, false},
      {"caf\xc3\xa9", false, false},
      {"a\\b", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isPlainName(c.text), c.name) << c.text;
    EXPECT_EQ(isPlainPath(c.text), c.path) << c.text;
  }
  EXPECT_TRUE(isPlainName(std::string(kMaxPlainNameLength, 'a')));
  EXPECT_FALSE(isPlainName(std::string(kMaxPlainNameLength + 1, 'a')));
  // The slash counts toward the length: with an even limit, two halves and the slash come to one
  // character too many, as 50 + 1 + 50 = 101 would for a limit of 100.
  EXPECT_FALSE(isPlainPath(std::string(kMaxPlainPathLength / 2, 'a') + "/" + std::string(kMaxPlainPathLength / 2, 'b')));
}

}  // namespace

// The `pinfall` binary: argument errors, unreadable and broken files, a scripted run with its
// trace and final JSON, and validate.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

// Runs the program with argument lists through runPinfall and judges it by its exit code, output
// text and error text. The "good" fixture folder backs runs meant to work and the "broken" one
// those meant to report faults; cases without --assets use the program's default assets. Three
// exit codes matter: 0 for success, 1 when validate finds faults, 2 when the arguments or inputs
// stop the command. Successful runs are read as one JSON value per line, trace events first and
// the result last.
std::string cli(const std::string& name) { return (fixturePath("cli") / name).string(); }
std::string goodAssets() { return cli("good"); }

// Counts newline characters, not pieces of text: "a\nb" gives 1. Expecting 1 therefore also
// requires a message to end its line.
size_t lineCount(const std::string& s) {
  size_t n = 0;
  for (char ch : s) n += ch == '\n';
  return n;
}

// One rejected command line and a piece of text its error must contain. A short fragment such as
// "--seconds" fixes only the option being named and leaves the wording free.
struct BadArgs {
  std::vector<std::string> args;
  const char* fragment;
};

class CliBadArgsTest : public ::testing::TestWithParam<BadArgs> {};

// The output must stay empty as well, so a refused command cannot be mistaken for a run that
// printed a result.
TEST_P(CliBadArgsTest, ExitsTwoWithOneLine) {
  auto r = runPinfall(GetParam().args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(lineCount(r.err), 1u) << r.err;
  EXPECT_NE(r.err.find(GetParam().fragment), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
}

// These values, goodAssets() included, are evaluated when googletest registers the tests, before a
// test body runs. Neighbouring rows separate similar mistakes: "shot.png" lacks the time,
// "1:shot.bmp" has a time but the wrong extension, and "5:a.png" is well formed but lies past the
// end of a 1 s run.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliBadArgsTest,
    ::testing::Values(BadArgs{{"frobnicate"}, "unknown command 'frobnicate'"},
                      BadArgs{{"run"}, "run needs a SCENE"},
                      BadArgs{{"run", "plain", "--bogus"}, "unknown option '--bogus'"},
                      BadArgs{{"run", "plain", "--seconds", "-1"}, "--seconds"},
                      BadArgs{{"run", "plain", "--seconds", "ten"}, "--seconds"},
                      BadArgs{{"run", "plain", "--seconds"}, "--seconds"},
                      BadArgs{{"run", "plain", "--utc", "yesterday"}, "--utc"},
                      BadArgs{{"run", "plain", "--ads", "maybe"}, "--ads is fill or none"},
                      BadArgs{{"run", "plain", "--screenshot", "shot.png"}, "T:FILE.png"},
                      BadArgs{{"run", "plain", "--screenshot", "1:shot.bmp"}, ".png"},
                      BadArgs{{"run", "plain", "extra"}, "unexpected argument 'extra'"},
                      BadArgs{{"run", "plain", "--seconds", "1", "--screenshot", "5:a.png"}, "after the end"},
                      BadArgs{{"bench", "sound"}, "unknown benchmark 'sound'"},
                      BadArgs{{"validate", "now"}, "validate takes no arguments"},
                      BadArgs{{"run", "plain", "--assets", goodAssets(), "--actions", "/no/such/script.json"},
                              "cannot read the action script"},
                      BadArgs{{"run", "/no/such/scene.json"}, "cannot read the scene file"},
                      BadArgs{{"run", "no_such_scene", "--assets", goodAssets()}, "no scene 'no_such_scene'"},
                      BadArgs{{"validate", "--assets", "/no/such/dir"}, "cannot read the assets directory"}));

TEST(CliTest, BrokenSceneExitsTwoWithEveryErrorAfterAOneLineMessage) {
  auto r = runPinfall({"run", (fixturePath("cli") / "broken" / "scenes" / "bad_key.json").string(),
                       "--assets", cli("broken")});
  EXPECT_EQ(r.exitCode, 2);
  std::vector<std::string> lines;
  std::stringstream s(r.err);
  // getline yields no extra empty entry for a final newline, so three entries mean one headline
  // and two errors.
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  // An ASSERT, because lines[0] is read next and must exist.
  ASSERT_EQ(lines.size(), 3u) << r.err;
  EXPECT_NE(lines[0].find("is broken (2 errors)"), std::string::npos) << r.err;
  // Both errors are searched for in the whole text, so their order is left open.
  EXPECT_NE(r.err.find("scenes/bad_key.json: object 'thing': unknown key 'colour'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("scenes/bad_key.json: unknown key 'extra'"), std::string::npos) << r.err;
}

TEST(CliTest, BrokenActionScriptNamesTheFileAndEachAction) {
  // Two faulty actions sit in one script and both must be reported, so reading may not stop at the
  // first.
  auto r = runPinfall({"run", "plain", "--assets", goodAssets(), "--actions", cli("bad_script.json")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("bad_script.json: action #1: 't'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad_script.json: action #2: unknown key 'jump'"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST(CliTest, ScriptedRunStreamsTheTraceThenPrintsTheResult) {
  auto r = runPinfall({"run", "plain", "--assets", goodAssets(), "--actions", cli("tap_script.json"),
                       "--trace", "--utc", "1767225600"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.outLines();
  // At least two lines, so that front() is a trace event and back() a separate result.
  ASSERT_GE(lines.size(), 2u) << r.out;
  std::vector<nlohmann::json> events;
  for (auto& l : lines) {
    // With exceptions turned off, a bad line gives a discarded value, and the next check can show
    // the text that failed to parse.
    nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not JSON: " << l;
    events.push_back(j);
  }
  EXPECT_EQ(events.front().value("event", ""), "scene");
  EXPECT_EQ(events.front().value("name", ""), "plain");
  const nlohmann::json& result = events.back();
  EXPECT_EQ(result["outcome"], "none");
  // No outcome is reached in this run, so its time is null rather than a number such as 0.
  EXPECT_TRUE(result["outcome_time"].is_null());
  EXPECT_EQ(result["scene"], "plain");
  EXPECT_TRUE(result["store"].is_object());
  // The run lasts until the last action + 10 s: every trace event lies inside it.
  for (size_t i = 0; i + 1 < events.size(); ++i) EXPECT_LE(events[i].value("t", 0.0), 11.0);
}

TEST(CliTest, ARunFollowsTheGameIntoTheNextLevelAndKeepsItsFirstOutcome) {
  auto r = runPinfall({"run", "level_1", "--actions", cli("level_1_then_next.json"), "--trace", "--utc",
                       "1767225600", "--seconds", "14"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.outLines();
  ASSERT_FALSE(lines.empty());
  std::vector<std::pair<std::string, double>> scenes;
  nlohmann::json firstOutcome;
  // Walks the trace without the final result line, noting each scene start and the earliest
  // outcome. A default json is null, so is_null() means that no outcome has been kept yet.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    auto e = nlohmann::json::parse(lines[i]);
    if (e["event"] == "scene") scenes.push_back({e["name"], e["t"]});
    if (e["event"] == "outcome" && firstOutcome.is_null()) firstOutcome = e;
  }
  // Two scene events are expected: the start of the first level and the move to the next.
  ASSERT_EQ(scenes.size(), 2u) << r.out;
  EXPECT_EQ(scenes[1].first, "level_2");
  // The clock must run on across the level change; if it restarted, this time would be near 0.
  EXPECT_GT(scenes[1].second, 6.0) << "script times count from the first scene's start";
  auto result = nlohmann::json::parse(lines.back());
  EXPECT_EQ(result["scene"], "level_2");
  ASSERT_FALSE(firstOutcome.is_null());
  // The result pairs the scene the run ended in with the outcome that came first, so the two may
  // belong to different levels.
  EXPECT_EQ(result["outcome"], firstOutcome["result"]);
  EXPECT_EQ(result["outcome"], "win");
  EXPECT_DOUBLE_EQ(result["outcome_time"].get<double>(), firstOutcome["t"].get<double>());
  // Together with the scene change after 6 s, this places the win in the first level.
  EXPECT_LT(result["outcome_time"].get<double>(), 6.0);
}

TEST(CliTest, RunWithoutTraceIsOneJsonLine) {
  // The scene is given as a file path here, not as a name, and must still be reported as "plain".
  auto r = runPinfall({"run", (fixturePath("cli") / "good" / "scenes" / "plain.json").string(), "--assets",
                       goodAssets(), "--seconds", "0.5"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto lines = r.outLines();
  ASSERT_EQ(lines.size(), 1u) << r.out;
  auto result = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(result["scene"], "plain");
}

TEST(CliTest, RunWritesTheStoreIntoTheDataDir) {
  TempDir data;
  auto r = runPinfall({"run", "plain", "--assets", goodAssets(), "--seconds", "0.2", "--data-dir",
                       (data.path() / "profile").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The test never creates "profile" itself, so its presence shows that the run made it.
  EXPECT_TRUE(std::filesystem::is_directory(data.path() / "profile"));
}

TEST(CliTest, ScreenshotsAreWrittenAtTheirTimes) {
  TempDir dir;
  auto early = dir.path() / "early.png", late = dir.path() / "late.png";
  // The second shot falls exactly on the end of the 1 s run, which is still allowed.
  auto r = runPinfall({"run", (fixturePath("determinism") / "gold_road.json").string(), "--seconds", "1",
                       "--screenshot", "0.1:" + early.string(), "--screenshot", "1:" + late.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (auto& file : {early, late}) {
    std::ifstream in(file, std::ios::binary);
    // Zeroed so that a missing or short file compares unequal. A PNG file opens with one non-text
    // byte and then the letters, hence the comparison from magic + 1.
    char magic[4] = {};
    in.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << file;
  }
}

TEST(CliTest, ValidateListsEveryBrokenFileAndExitsOne) {
  auto r = runPinfall({"validate", "--assets", cli("broken")});
  // Exit code 1, not 2: the command itself worked, and its findings go to the output rather than
  // the error text.
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("templates/bad.json"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("NoSuchComponent"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("templates/malformed.json: malformed JSON"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scenes/bad_key.json"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("scenes/uses_broken.json: object 'a': field 'template': template 'bad' is broken"),
            std::string::npos)
      << r.out;
  // The broken template's own error is listed once, though a scene repeats it.
  size_t first = r.out.find("NoSuchComponent");
  EXPECT_EQ(r.out.find("NoSuchComponent", first + 1), std::string::npos) << r.out;
}

TEST(CliTest, ValidateFindsNothingWrongWithSoundScenesAndTemplates) {
  auto r = runPinfall({"validate", "--assets", goodAssets()});
  // The art and sound checkers have their say about a folder without art or sounds; the scenes
  // and templates themselves are sound.
  for (auto& l : r.outLines()) {
    // rfind with position 0 can match only at the start, so this is a "does not begin with" test.
    EXPECT_NE(l.rfind("scenes/", 0), 0u) << l;
    EXPECT_NE(l.rfind("templates/", 0), 0u) << l;
  }
  // The exit code is not required to be 0; the summary with its counts is checked only when it is.
  if (r.exitCode == 0) { EXPECT_NE(r.out.find("1 scenes and 1 templates"), std::string::npos) << r.out; }
}

TEST(CliTest, TheShippedAssetsValidate) {
  auto r = runPinfall({"validate"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace

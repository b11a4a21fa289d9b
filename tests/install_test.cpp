// `cmake --install` into a fresh prefix: the game, its data, its menu entry and icon land in the
// usual places, and the installed game plays from there, from any folder, finding its data beside
// itself; PINFALL_ASSETS and --assets point it elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "test_support.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

/// The last line of a run: its result.
nlohmann::json result(const ProcessResult& r) {
  auto lines = r.outLines();
  return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back(), nullptr, false);
}

TEST(InstallTest, TheInstalledGamePlaysFromItsPrefix) {
  TempDir prefix, elsewhere;
  ProcessResult install = runProgram(
      {PINFALL_CMAKE_COMMAND, "--install", PINFALL_BUILD_DIR, "--prefix", prefix.path().string()});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  const fs::path bin = prefix.path() / "bin" / "pinfall";
  const fs::path data = prefix.path() / "share" / "pinfall";
  for (const fs::path& f : {bin, data / "scenes" / "menu.json", data / "scenes" / "level_1.json",
                            data / "templates" / "LiquidPhysics" / "DynamicParticle.json",
                            prefix.path() / "share" / "applications" / "pinfall.desktop",
                            prefix.path() / "share" / "icons" / "hicolor" / "scalable" / "apps" / "pinfall.svg"})
    EXPECT_TRUE(fs::is_regular_file(f)) << f;

  // A scene that only the installed data holds: found there, not in the source tree.
  std::ofstream(data / "scenes" / "installed_only.json")
      << R"({"name": "installed_only", "objects": [{"name": "thing"}]})";
  const EnvChanges player = {{"PINFALL_ASSETS", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
  const std::string dataDir = (elsewhere.path() / "data").string();

  ProcessResult probe = runProgram({bin.string(), "run", "installed_only", "--seconds", "0.5"}, player,
                                   elsewhere.path().string());
  ASSERT_EQ(probe.exitCode, 0) << probe.err;
  EXPECT_EQ(result(probe).value("scene", ""), "installed_only");

  ProcessResult level = runProgram({bin.string(), "run", "level_1", "--actions",
                                    (data / "solutions" / "level_1.json").string(), "--data-dir", dataDir},
                                   player, elsewhere.path().string());
  ASSERT_EQ(level.exitCode, 0) << level.err;
  EXPECT_EQ(result(level).value("outcome", ""), "win");

  // The window opens on the installed menu and shows it.
  EnvChanges window = player;
  window.push_back({"SDL_VIDEODRIVER", "offscreen"});
  window.push_back({"SDL_RENDER_DRIVER", "software"});
  window.push_back({"SDL_OPENGL_LIBRARY", "/nonexistent"});  // no GL driver (a test of leaks)
  window.push_back({"SDL_VIDEO_EGL_DRIVER", "/nonexistent"});
  window.push_back({"SDL_AUDIODRIVER", "dummy"});
  ProcessResult shown = runProgram({bin.string(), "--frames", "1", "--data-dir", dataDir}, window,
                                   elsewhere.path().string());
  EXPECT_EQ(shown.exitCode, 0) << shown.err;

  // The overrides: the variable wins over the installed data, --assets over the variable.
  EnvChanges pointed = {{"PINFALL_ASSETS", (fixturePath("cli") / "good").string()}};
  ProcessResult viaEnv = runProgram({bin.string(), "run", "plain", "--seconds", "0.5"}, pointed);
  EXPECT_EQ(viaEnv.exitCode, 0) << viaEnv.err;
  ProcessResult notThere = runProgram({bin.string(), "run", "menu", "--seconds", "0.5"}, pointed);
  EXPECT_EQ(notThere.exitCode, 2) << "the variable did not override the installed data";
  ProcessResult viaFlag = runProgram(
      {bin.string(), "run", "menu", "--seconds", "0.5", "--assets", data.string(), "--data-dir", dataDir}, pointed);
  EXPECT_EQ(viaFlag.exitCode, 0) << viaFlag.err;
}

}  // namespace

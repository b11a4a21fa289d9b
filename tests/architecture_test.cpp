// The engine layer never knows the game: every header a file under src/platform/ includes is a
// system header or another engine header. A game header creeping in fails here, naming the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gameIncludesInPlatform() {
  const std::regex quotedInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> offences;
  const fs::path platform = fs::path(PINFALL_SOURCE_DIR) / "src" / "platform";
  for (const auto& entry : fs::recursive_directory_iterator(platform)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      std::smatch match;
      if (std::regex_search(line, match, quotedInclude) && match[1].str().rfind("platform/", 0) != 0)
        offences.push_back(fs::relative(entry.path(), PINFALL_SOURCE_DIR).string() + ":" +
                           std::to_string(number) + ": " + match[1].str());
    }
  }
  return offences;
}

}  // namespace

TEST(ArchitectureTest, PlatformIncludesOnlyPlatformHeaders) {
  const auto offences = gameIncludesInPlatform();
  std::string listed;
  for (const auto& o : offences) listed += o + "\n";
  EXPECT_TRUE(offences.empty()) << "engine files that include a non-engine header:\n" << listed;
}

/*
 * Gathers the error lines of several checkers into one list without repeats, then prints it and
 * derives the exit status from it. Templates go first, then scenes, the registered validators and
 * the level solutions. The solution check passes silently over a scene that fails to load, so it
 * relies on the scene pass to report that.
 */
#include "validate_command.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>

#include "platform/engine.h"
#include "platform/template_library.h"
#include "platform/validation.h"
#include "solution_check.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> jsonFilesUnder(const fs::path& dir, bool recursive) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  auto add = [&](const fs::directory_entry& e) {
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  };
  if (recursive)
    for (auto& e : fs::recursive_directory_iterator(dir, ec)) add(e);
  else
    for (auto& e : fs::directory_iterator(dir, ec)) add(e);
  // Iteration order is unspecified; sorting makes the report come out the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int runValidate(const std::string& assetsDir, std::ostream& out, std::ostream& err) {
  EngineConfig config;
  config.assetsDir = assetsDir;
  config.headless = true;
  Engine engine(config);

  // A scene that uses a broken template repeats the template's errors; print each line once.
  std::vector<std::string> errors;
  // The set only answers whether a line was seen; the vector keeps the order of first appearance.
  std::set<std::string> seen;
  auto report = [&](const std::vector<std::string>& lines) {
    for (auto& l : lines)
      if (seen.insert(l).second) errors.push_back(l);
  };

  const fs::path templatesDir = fs::path(assetsDir) / "templates";
  auto templates = jsonFilesUnder(templatesDir, true);
  for (auto& file : templates) {
    // A template is named by its path below the folder, without extension and with forward
    // slashes: templates/ui/box.json becomes "ui/box".
    std::string path = fs::relative(file, templatesDir).replace_extension().generic_string();
    report(engine.templates().validateTemplate(path));
  }
  auto scenes = jsonFilesUnder(fs::path(assetsDir) / "scenes", false);
  for (auto& file : scenes) report(engine.templates().validateScene(file));
  for (auto& check : extraValidators()) report(check());
  report(checkLevelSolutions(assetsDir));

  // The error lines go to out and the closing count to err, so the list can be piped on its own.
  for (auto& e : errors) out << e << '\n';
  if (!errors.empty()) {
    err << "pinfall: validate found " << errors.size() << (errors.size() == 1 ? " error" : " errors")
        << " in " << assetsDir << '\n';
    return 1;
  }
  out << "validate: " << scenes.size() << " scenes and " << templates.size() << " templates are sound\n";
  return 0;
}

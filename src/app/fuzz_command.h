// `pinfall fuzz`: the game fed files as a hostile modder would write them.
//
// Every shipped level, template and action script is mutated (values made huge, negative, zero or
// of the wrong kind, keys dropped, arrays emptied or nested deep, references renamed, bytes
// flipped) and each mutant goes through the checks of `pinfall validate` and a short headless run.
// A mutant must end in a clean run or a clear error (a LoadError); anything else is a crash. Mutant
// i of a seed is the same on every machine, so a crash found once is found again with
//   pinfall fuzz --seed S --first I --count 1
// which also leaves the mutant's file in the work folder it names.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct FuzzOptions {
  std::filesystem::path assetsDir;
  uint64_t seed = 2026;
  /// The first mutant's index and how many to try (count 0: until `seconds` have passed).
  uint64_t first = 0;
  uint64_t count = 0;
  double seconds = 60;
  /// Seconds of game time each level or template mutant runs for (scripts run to their end, at
  /// most kMaxScriptRunSeconds).
  double runSeconds = 1;
  /// Every this many mutants also go through the art and sound checks of validate (0: never).
  uint64_t fullValidateEvery = 10;
  /// Where mutants are written; empty: a fresh folder under the system's temporary folder.
  std::filesystem::path workDir;
};

struct FuzzReport {
  uint64_t mutants = 0;
  uint64_t cleanRuns = 0;
  uint64_t clearErrors = 0;
  /// One line per crash: the mutant (seed, index, file, mutations) and what escaped.
  std::vector<std::string> crashes;
  double seconds = 0;
};

/// One input and how it was changed, for messages and for writing the mutant to disk.
struct Mutant {
  std::string file;  ///< below the assets folder, e.g. "scenes/level_3.json"
  std::string text;
  std::string what;  ///< the mutations, e.g. "position[1] = -1e308; drop key 'scale'"
};

/// The mutant `index` of `seed` among `inputs` (files below the assets folder, with their text).
Mutant makeMutant(const std::vector<std::pair<std::string, std::string>>& inputs, uint64_t seed,
                  uint64_t index);

/// Makes `work` a copy of the assets made of links (real folders for scenes, templates and
/// scripts), so that one file can be replaced and put back cheaply.
void linkAssets(const std::filesystem::path& real, const std::filesystem::path& work);

/// The shipped files that are mutated: scenes, templates and action scripts, sorted.
std::vector<std::pair<std::string, std::string>> fuzzInputs(const std::filesystem::path& assetsDir);

/// Runs the fuzzer; `progress` (may be empty) hears each mutant's line before it runs.
FuzzReport runFuzz(const FuzzOptions& options, const std::function<void(const std::string&)>& progress = {});

/// How one file of the game ends when loaded and run: "clean", "error: <first line>" or
/// "crash: <what escaped>". `assetsDir` holds the file at `file` (below it).
std::string runOneInput(const std::filesystem::path& assetsDir, const std::string& file, double runSeconds,
                        bool fullValidate);

/// `pinfall fuzz [--seconds N] [--seed S] [--first I] [--count N] [--assets DIR]`.
int runFuzzCommand(const std::vector<std::string>& args, const std::string& defaultAssets, std::ostream& out,
                   std::ostream& err);

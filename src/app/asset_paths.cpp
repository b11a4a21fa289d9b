/*
 * Walks a priority list of folders until one holds scenes/. An environment override skips the
 * search, and a plain relative path is the last resort, so defaultAssetsDir hands its callers a
 * non-empty path even when nothing was found.
 */
#include "asset_paths.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

namespace {

bool holdsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir / "scenes", ec);
}

}  // namespace

std::filesystem::path executableDir() {
  char* base = SDL_GetBasePath();  // works before SDL_Init
  if (!base) return {};
  std::filesystem::path dir(base);
  // SDL gives up ownership of the string, so it is freed once the path holds a copy.
  SDL_free(base);
  return dir;
}

std::filesystem::path findAssetsDir() {
  // The variable overrides: a wrong one is reported where it is used, not skipped.
  if (const char* env = std::getenv(kAssetsEnvironmentVariable); env && *env) return env;
  std::vector<std::filesystem::path> candidates;
  std::filesystem::path exe = executableDir();
  if (!exe.empty()) {
    candidates.push_back(exe / "assets");
    candidates.push_back(exe / ".." / "share" / "pinfall");
  }
#ifdef PINFALL_INSTALL_DATA_DIR
  candidates.emplace_back(PINFALL_INSTALL_DATA_DIR);
#endif
#ifdef PINFALL_ASSETS_DIR
  candidates.emplace_back(PINFALL_ASSETS_DIR);
#endif
  // The first match wins, so the push order above is the priority. Normalising turns
  // /opt/bin/../share/pinfall into /opt/share/pinfall.
  for (auto& dir : candidates)
    if (holdsAssets(dir)) return dir.lexically_normal();
  return {};
}

std::string defaultAssetsDir() {
  std::filesystem::path found = findAssetsDir();
  return found.empty() ? std::string("assets") : found.string();
}

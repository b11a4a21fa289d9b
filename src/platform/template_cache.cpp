/*
 * Compiles each template on first request and keeps the result with its errors, so a broken file
 * is not read again until the cache is cleared. The paths being compiled are kept on a stack,
 * which lets a nested request see that it would include itself.
 */
#include "platform/template_cache.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/scene_builder.h"
#include "platform/scene_compiler.h"
#include "platform/template_library.h"

namespace loader {

std::filesystem::path TemplateCache::templateFile(const std::string& path) const {
  return m_engine.config().assetsDir / "templates" / (path + ".json");
}

std::string TemplateCache::label(const std::filesystem::path& file) const {
  // Lexically: the file's path is made from the assets folder's, and resolving links would cost a
  // system call per folder of the path for every template read.
  auto rel = file.lexically_relative(m_engine.config().assetsDir);
  // An empty result or a leading ".." means the file lies outside the assets folder, so its path
  // is shown as given.
  if (!rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
  return file.generic_string();
}

bool TemplateCache::isCompiling(const std::string& path) const {
  return std::find(m_compiling.begin(), m_compiling.end(), path) != m_compiling.end();
}

const CompiledTemplate& TemplateCache::get(const std::string& path) {
  if (auto it = m_cache.find(path); it != m_cache.end()) return *it->second;
  auto t = std::make_unique<CompiledTemplate>();
  t->path = path;
  auto file = templateFile(path);
  t->fileLabel = label(file);
  m_compiling.push_back(path);
  try {
    Json j = readJsonFile(file);
    SceneCompiler c(*this, t->fileLabel);
    if (!j.is_object() || j.contains("objects")) {
      c.error(t->fileLabel, "a template is one object {\"name\", \"components\", …}");
    } else {
      // "characters/player" gives "player"; without a slash, npos + 1 wraps to 0 and the whole
      // path is the name.
      t->root.name = path.substr(path.rfind('/') + 1);
      c.compileObject(j, t->root, false, "", 0, 0);
    }
    t->scopeCount = c.nextScope;
    t->errors = std::move(c.errors);
    for (auto& e : checkBatch({&t->root})) t->errors.push_back(e);
  } catch (const LoadError& e) {
    t->errors = e.lines();
    for (auto& l : t->errors)
      if (l.rfind(file.string(), 0) == 0) l = t->fileLabel + l.substr(file.string().size());
  } catch (...) {
    // Left on the stack, the path would look as if it were still compiling on the next try.
    m_compiling.pop_back();
    throw;
  }
  m_compiling.pop_back();
  // Taken before the pointer moves into the map. The template lives on the heap, so the reference
  // holds until clear().
  auto& ref = *t;
  m_cache[path] = std::move(t);
  return ref;
}

}  // namespace loader

// The cache of compiled templates: each template file is read and compiled once, then every copy
// of it is built from the compiled form (a copy of "LiquidPhysics/DynamicParticle" costs object
// and component creation and nothing else).
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/loader_protos.h"

class Engine;

namespace loader {

class TemplateCache {
 public:
  explicit TemplateCache(Engine& engine) : m_engine(engine) {}

  Engine& engine() const { return m_engine; }
  /// assets/templates/<path>.json
  std::filesystem::path templateFile(const std::string& path) const;
  /// A file's name in messages: relative to the assets folder when it lies inside.
  std::string label(const std::filesystem::path& file) const;

  /// True once the template has been read (a later lookup needs no file system call).
  bool has(const std::string& path) const { return m_cache.count(path) != 0; }
  /// True while the template is being compiled (a template that includes itself).
  bool isCompiling(const std::string& path) const;
  /// The compiled template, read and compiled on first use; a broken one carries its errors.
  const CompiledTemplate& get(const std::string& path);
  void clear() { m_cache.clear(); }

 private:
  Engine& m_engine;
  std::map<std::string, std::unique_ptr<CompiledTemplate>> m_cache;
  std::vector<std::string> m_compiling;
};

}  // namespace loader

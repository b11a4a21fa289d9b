// Compiling scene and template files: JSON into object descriptions (loader_protos.h).
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/loader_protos.h"

namespace loader {

class TemplateCache;

/// Reads one file's JSON into object descriptions, collecting every error: every key checked,
/// every type and field looked up, templates copied in from the cache and overridden.
class SceneCompiler {
 public:
  SceneCompiler(TemplateCache& cache, std::string fileLabel)
      : m_cache(cache), m_file(std::move(fileLabel)) {}

  std::vector<std::string> errors;
  /// Scope 0 is the file's own; each template copy gets scopes of its own.
  int nextScope = 1;

  void error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }
  std::string fileWhere() const { return m_file; }

  /// Fills `out` from `j`. `hasBase`: `out` already holds a template's content to override.
  void compileObject(const Json& j, ObjectProto& out, bool hasBase, const std::string& parentPath,
                     size_t index, int scope);

  /// Adds the object of one entry of an "objects" or "children" list, or, for an entry with a
  /// "block", every copy the block lays out.
  void compileEntry(const Json& j, std::vector<ObjectProto>& out, const std::string& parentPath,
                    size_t index, int scope);

  /// The scene file's "camera": an object "Main Camera" with a Camera component.
  void compileCamera(const Json& j, ObjectProto& out);

 private:
  bool applyTemplate(const std::string& path, ObjectProto& out, const std::string& where);

  void compileComponents(const Json& value, ObjectProto& out, bool hasBase, const std::string& where,
                         int scope);

  void setField(ComponentProto& proto, const std::string& key, const Json& value,
                const std::string& where, int scope);

  TemplateCache& m_cache;
  std::string m_file;
  std::map<std::pair<int, std::string>, std::string> m_idOwners;
  std::set<std::string> m_reportedTemplates;
};

}  // namespace loader

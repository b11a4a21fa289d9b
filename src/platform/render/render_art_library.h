// The art of one assets folder: the palette, sprites and rigs, loaded on first use and kept.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_art.h"
#include "platform/render/render_rig.h"

/// Sprites are assets/art/<name>.json, rigs assets/art/<name>.rig.json. A name is a plain file stem
/// (letters, digits and '_'): no path is ever built from anything else. A missing or broken file
/// is logged once, naming the file and the field, and then draws as a stand-in (a magenta square
/// with a cross; a rig of one such part) so the hole shows.
class ArtLibrary {
 public:
  explicit ArtLibrary(std::filesystem::path artDir);

  /// Never null: a missing or broken sprite or rig is the stand-in (logged on the first request).
  const VectorSprite* sprite(const std::string& name);
  const Rig* rig(const std::string& name);
  /// True for the stand-in sprite or rig.
  bool isStandIn(const void* art) const;
  /// The sprite name the stand-in rig's part draws (not a plain name, so never a file).
  static constexpr const char* kStandInName = "<stand-in>";
  const Palette& palette();

  /// Checks one sprite or rig file as the drawing code would load it; returns every problem.
  std::vector<std::string> checkSprite(const std::string& name);
  std::vector<std::string> checkRig(const std::string& name);
  /// Checks the palette and every sprite and rig file in the folder, and that each rig part
  /// names an existing sprite.
  std::vector<std::string> checkAll();

  const std::filesystem::path& dir() const { return m_dir; }

 private:
  std::unique_ptr<VectorSprite> loadSprite(const std::string& name, std::vector<std::string>& errors);
  std::unique_ptr<Rig> loadRig(const std::string& name, std::vector<std::string>& errors);
  const VectorSprite* standInSprite();

  std::filesystem::path m_dir;
  bool m_paletteLoaded = false;
  Palette m_palette;
  std::vector<std::string> m_paletteErrors;
  std::map<std::string, std::unique_ptr<VectorSprite>> m_sprites;  // null: missing or broken
  std::map<std::string, std::unique_ptr<Rig>> m_rigs;
  std::unique_ptr<VectorSprite> m_standInSprite;
  std::unique_ptr<Rig> m_standInRig;
};

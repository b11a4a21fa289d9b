// Looks: a rig file that re-dresses another rig (assets/art/<name>.rig.json).
//
//   { "look": "goblin",
//     "sprites": { "head": "goblin2_head", "weapon": "goblin2_spear" } }
//
// A look takes the parts, clips and states of the rig it names and swaps the sprites of the parts
// it lists, so the four goblins walk, strike and fall with one set of clips. The named rig must be
// a full rig, not a look itself.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

/// True when `j` is a look (it has "look").
bool isRigLook(const nlohmann::json& j);

/// Replaces the look `j` with the full rig JSON it stands for: the named rig of `artDir` with the
/// look's sprites. Every problem goes to `errors` as "<label>: <field>: what"; false when the
/// look cannot be made.
bool resolveRigLook(nlohmann::json& j, const std::filesystem::path& artDir, const std::string& label,
                    std::vector<std::string>& errors);

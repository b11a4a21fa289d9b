// A chain of hinged links hung from a hook, built when the level starts, ending in a weight.
//
// Each link is a copy of `linkPrefab` (a rigid body with a hinge joint, tagged "Link") made under
// the rope's object. The first link hangs from the hook's origin, each later one 1.4 link units
// below the origin of the one above; the last is handed to the weight, which hinges itself to it
// at one of its three attachment points. A link template scaled down makes the chain fit a level.
#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/physics/physics.h"
#include "platform/ref.h"
#include "platform/type_registry.h"

class Weight;

class Rope : public Behaviour {
 public:
  /// The body the first link hangs from.
  Ref<Rigidbody> hook;
  /// One chain link: a rigid body with a hinge joint, tagged "Link".
  TemplateRef linkPrefab;
  /// The weight at the chain's end.
  Ref<Weight> weigth;
  /// Number of links.
  int links = 7;
  /// Which attachment point of the weight this chain uses: 0 top, 1 left, 2 right.
  int index_rope = 0;

  void start() override { GenerateRope(); }
  /// Builds the chain. A rope that lacks a part is left unbuilt (and logged once), since it
  /// could hang nothing from nothing.
  void GenerateRope();

  /// The settings this rope lacks to be built ("hook", "linkPrefab", "weigth"); empty when it has
  /// them all. `pinfall validate` reports each.
  std::vector<std::string> missingParts() const;
  /// The links this rope made, top first (those already cut read empty).
  const std::vector<Ref<SceneObject>>& madeLinks() const { return m_links; }

 private:
  std::vector<Ref<SceneObject>> m_links;
};

// Continuous collision only while something could pass through a wall within one step.
//
// Box2D sweeps every moving body against static and kinematic shapes each step (its continuous
// collision), which costs more than the step itself once a level holds hundreds of drops. A body
// that moves less than its own inner radius in a step cannot get through anything: it is still
// on the near side when it is found overlapping, and the contact pushes it back out. So the sweep
// runs only in steps where some awake body (or a kinematic pusher, against the smallest body)
// moves that far, or a body is a bullet.
#pragma once

class b2World;

/// True when some body of the world could tunnel in a step of `dt` seconds.
bool anyBodyCouldTunnel(const b2World& world, float dt);

// The zone script of level 85 has nothing to do: the level is decided by its other rules.
#pragma once
#include "platform/behaviour.h"

class listener_boss_85 : public Behaviour {};

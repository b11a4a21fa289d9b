// The striking part of a weapon: a marker with no behaviour. Enemy heads know the blade by its
// tag "head_weapon" alone.
#pragma once
#include "platform/behaviour.h"

class head_weapon_listen : public Behaviour {};

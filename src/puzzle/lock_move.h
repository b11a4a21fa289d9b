// A marker some levels put on objects that must stay where they are; it does nothing itself.
#pragma once
#include "platform/behaviour.h"

class lock_move : public Behaviour {};

#pragma once
// The liquid-in-a-bottle pieces together: the liquid and the glass around it.
#include "Engine/Render/LiquidBottle.h"
#include "Engine/Render/LiquidVolume.h"

#pragma once

#include "sky/sky.h"

// The data tool computes the shipped sun and moon with the run's own code.
namespace zorvel::datatool {

using sky::MoonDay;
using sky::moonOn;
using sky::Place;
using sky::SunDay;
using sky::sunOn;

}  // namespace zorvel::datatool

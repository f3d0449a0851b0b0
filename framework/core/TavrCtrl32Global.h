#pragma once
// The framework's global unit: one include for all of its roles.
#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrStrings.h"

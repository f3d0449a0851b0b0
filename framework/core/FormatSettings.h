#pragma once
// The format routines live with the platform so the dataset layer can use them.
#include "platform/FormatSettings.h"

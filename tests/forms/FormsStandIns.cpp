#include "FormsStandIns.h"

/*
 * Start-up entry that only hands over to CreateMessageModules.
 */
#include "framework/translation/TranslationStartup.h"

#include "framework/translation/MessageModules.h"

void InitTranslationUnit() { CreateMessageModules(); }

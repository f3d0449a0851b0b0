/*
 * Turns an int into locale-independent decimal text: -1200 gives "-1200".
 */
#include "framework/data/TavrDebugger.h"

QString LongToShortStr(int value) { return QString::number(value); }

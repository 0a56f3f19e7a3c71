#include "exchange/IniFile.h"

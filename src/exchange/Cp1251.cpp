#include "exchange/Cp1251.h"

#include "exchange/Wizard_SelectSettings.h"

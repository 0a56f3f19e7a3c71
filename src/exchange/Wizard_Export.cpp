#include "exchange/Wizard_Export.h"

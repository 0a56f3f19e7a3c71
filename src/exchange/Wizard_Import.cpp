#include "exchange/Wizard_Import.h"

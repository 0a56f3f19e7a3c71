#include "components/QalNumberEdit.h"

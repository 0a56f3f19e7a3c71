#include "components/QalEditButtons.h"

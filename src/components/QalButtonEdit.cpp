#include "components/QalButtonEdit.h"

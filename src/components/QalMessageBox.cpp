#include "components/QalMessageBox.h"

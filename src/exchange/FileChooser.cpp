#include "exchange/FileChooser.h"

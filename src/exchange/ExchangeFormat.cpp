#include "exchange/ExchangeFormat.h"
